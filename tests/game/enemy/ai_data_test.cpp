// The enemy settings record: derived values, the shared destroy delay, the player lookup, and
// TimedDestroy reading the delay when it is constructed.
#include "game/enemy/ai_data.h"

#include <gtest/gtest.h>

#include "game/enemy/timed_destroy.h"
#include "support/case_name.h"
#include "support/world.h"

using Hollin::Vexar::Enemy::AIData;
using Hollin::Vexar::Enemy::TimedDestroy;

// A sight distance, the retreat distance set in the scene, and the one that should replace it.
struct RetreatCase {
  float sightDistance;
  float authoredRetreat;
  float expected;
};

class RetreatDistance : public ::testing::TestWithParam<RetreatCase> {};

TEST_P(RetreatDistance, IsDerivedOnCreationWhateverTheSceneSays) {
  host::testing::World world;
  auto& root = world.Create("Enemy");
  // Kept inactive until both fields are set, because the retreat distance is worked out on
  // activation from the sight distance found then.
  root.SetActive(false);
  auto& data = world.Add<AIData>(root);
  data.sightDistance = GetParam().sightDistance;
  data.retreatDistance = GetParam().authoredRetreat;
  root.SetActive(true);  // Awake
  EXPECT_FLOAT_EQ(data.retreatDistance, GetParam().expected);
}

// The result is four thirds of the sight distance: 12 gives 16, 3 gives 4 and 0 gives 0. The
// authored 99, 5 and 0 leave no trace.
INSTANTIATE_TEST_SUITE_P(Cases, RetreatDistance,
                         ::testing::Values(RetreatCase{12, 99, 16}, RetreatCase{0, 5, 0}, RetreatCase{3, 0, 4}),
                         [](const auto& info) {
                           return test_support::CaseName("Sight", info.param.sightDistance, "Authored",
                                                         info.param.authoredRetreat);
                         });

TEST(AIDataRecord, SightChangedAtRunTimeMovesTheRetreatDistanceNextFrame) {
  host::testing::World world;
  auto& data = world.Add<AIData>(world.Create("Enemy"));
  world.Step();
  data.sightDistance = 30;
  // Assigning the field does not recompute anything; the old value stands until the next frame,
  // when 30 gives 40.
  EXPECT_FLOAT_EQ(data.retreatDistance, 16);
  world.Step();
  EXPECT_FLOAT_EQ(data.retreatDistance, 40);
}

TEST(AIDataRecord, DestroyDelayIsZeroUntilARecordRunsThenTheLastWriterWins) {
  host::testing::World world;
  // A static shared by all records, so it can be read before one exists.
  EXPECT_EQ(AIData::delayB4Destroy, 0.0f);
  auto& first = world.Add<AIData>(world.Create("A"));
  first.delayBeforeDestroy = 5;
  auto& second = world.Add<AIData>(world.Create("B"));
  second.delayBeforeDestroy = 7;
  world.Step();  // both per-frame steps ran; B's, created later, ran last
  EXPECT_EQ(AIData::delayB4Destroy, 7.0f);
  // A disabled record stops writing its 7 each frame, which leaves the first record's 5 as the
  // last value written.
  second.SetEnabled(false);
  world.Step();
  EXPECT_EQ(AIData::delayB4Destroy, 5.0f);
}

struct PlayerLookupCase {
  const char* name;
  const char* playerName;
  const char* playerTag;
  bool found;
};

class PlayerLookup : public ::testing::TestWithParam<PlayerLookupCase> {};

TEST_P(PlayerLookup, TakesTheObjectNamedPlayerElseTheOneTaggedPlayer) {
  host::testing::World world;
  // An unrelated object created first, so a lookup that took just any object would not pass.
  auto& decoy = world.Create("Decoy");
  auto& player = world.Create(GetParam().playerName);
  player.SetTag(GetParam().playerTag);
  (void)decoy;
  // The player has to exist by now: the lookup runs as the record is added to an active object,
  // and no frame is stepped before the check.
  auto& data = world.Add<AIData>(world.Create("Enemy"));
  EXPECT_EQ(data.player.get(), GetParam().found ? &player : nullptr);
}

// The tag comparison is case-sensitive, so "player" in lower case finds nothing.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerLookup,
                         ::testing::Values(PlayerLookupCase{"ByName", "Player", "Untagged", true},
                                           PlayerLookupCase{"ByTag", "Hero", "Player", true},
                                           PlayerLookupCase{"Neither", "Hero", "player", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AIDataRecord, ASceneSetPlayerIsKept) {
  host::testing::World world;
  // A valid match by name, there to show that the lookup does not replace a player already set.
  world.Create("Player");
  auto& chosen = world.Create("Chosen");
  auto& root = world.Create("Enemy");
  root.SetActive(false);
  auto& data = world.Add<AIData>(root);
  data.player = &chosen;
  root.SetActive(true);
  EXPECT_EQ(data.player.get(), &chosen);
}

TEST(TimedDestroyDelay, IsTheDelayInForceWhenConstructed) {
  host::testing::World world;
  auto& data = world.Add<AIData>(world.Create("Enemy"));
  data.delayBeforeDestroy = 5;
  // The record copies its delay into the shared value during a frame, so this step must come
  // before the timer is constructed.
  world.Step();
  auto& doomed = world.Create("Doomed");
  auto& timer = world.Add<TimedDestroy>(doomed);
  data.delayBeforeDestroy = 1;  // later changes do not reach a constructed timer
  EXPECT_EQ(timer.delay(), 5.0f);
  // Becomes empty when the object is destroyed, so the test can ask about it without touching
  // `doomed` again.
  host::Ref<host::GameObject> ref(&doomed);
  world.Step();  // first frame: the 5-second countdown starts
  // Together the two advances straddle the five seconds: still there after 4.9, gone after 5.1.
  world.AdvanceGame(4.9);
  EXPECT_TRUE(ref);
  world.AdvanceGame(0.2);
  EXPECT_FALSE(ref);
}

TEST(TimedDestroyDelay, WithoutAnyRecordTheObjectGoesAtTheEndOfItsFirstFrame) {
  host::testing::World world;
  auto& doomed = world.Create("Doomed");
  // No record has run in this world, so the timer takes a shared delay of zero and the object
  // lasts one frame.
  world.Add<TimedDestroy>(doomed);
  host::Ref<host::GameObject> ref(&doomed);
  world.Step();
  EXPECT_FALSE(ref);
}
