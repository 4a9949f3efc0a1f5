// The enemy's sensor on the real physics: the view cone, walls, the half-second clearing of
// the seen list, the reset on re-enabling and the hearing rules.
#include <gtest/gtest.h>

#include <cmath>

#include "enemy_scene.h"
#include "host/core/time.h"

using namespace enemy_test;

namespace {

constexpr float kEyeHeight = 0.5f;  // a body of scale 1 has its eye at half its height

// The player at `degrees` off the enemy's forward (+Z) and `distance` from its eye, level with it.
host::Vector3 AtAngle(float degrees, float distance) {
  const float r = degrees * host::Mathf::Deg2Rad;
  return {distance * std::sin(r), kEyeHeight, distance * std::cos(r)};
}

bool Seen(const Enemy& e, const host::GameObject& player) {
  for (const auto& s : e.radar()->seenObjects)
    if (s.get() == &player) return true;
  return false;
}

}  // namespace

struct ConeCase {
  const char* name;
  float viewAngle;
  host::Vector3 offset;  // from the eye, units; the enemy faces +Z
  bool seen;
};

class ViewCone : public ::testing::TestWithParam<ConeCase> {};

TEST_P(ViewCone, SeesOnlyInsideHalfTheViewAngleAndTheSightDistance) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({0, kEyeHeight, -20});  // out of sight while the enemy settles
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {}, [&](AIData& d) { d.viewAngle = GetParam().viewAngle; });
  s.Step();
  ASSERT_FALSE(e.ai->playerDetected);
  // Exact offsets from the eye where the agent put the body, so the angle is what it says.
  player.transform().SetPosition(e.radar()->transform().position() + GetParam().offset);
  s.Step();
  EXPECT_EQ(Seen(e, player), GetParam().seen);
  EXPECT_EQ(e.ai->playerDetected, GetParam().seen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewCone,
    ::testing::Values(ConeCase{"Ahead", 90, {0, 0, 8}, true}, ConeCase{"Inside", 90, {4, 0, 8}, true},
                      ConeCase{"JustInside", 90, {7.97f, 0, 8}, true},  // 44.9 degrees
                      ConeCase{"ExactlyHalfTheAngle", 90, {8, 0, 8}, false}, ConeCase{"Outside", 90, {8, 0, 4}, false},
                      ConeCase{"Behind", 90, {0, 0, -5}, false}, ConeCase{"WideConeEdge", 180, {8, 0, 0}, false},
                      ConeCase{"WideConeInside", 180, {8, 0, 0.02f}, true},
                      // the capsule's surface is what the 12-unit ray reaches
                      ConeCase{"NearTheSightDistance", 90, {0, 0, 12.2f}, true},
                      ConeCase{"BeyondTheSightDistance", 90, {0, 0, 12.6f}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The cone takes the root's world turn relative to the body, which turns with the root too.
// A guard is faced by turning the body; a turned root looks the other way and is reported.
struct FacingCase {
  const char* name;
  float rootYaw, bodyYaw;  // degrees; either way the body faces -Z
  float playerZ;           // from the eye: -8 in front of the body, +8 behind it
  bool seen, warned;
};

class Facing : public ::testing::TestWithParam<FacingCase> {};

TEST_P(Facing, TheConeFollowsTheBodyOnlyUnderAnUnturnedRoot) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({20, kEyeHeight, 0});  // out of sight while the enemy settles
  Enemy e = s.MakeEnemy({0, 0, 0}, GetParam().bodyYaw);
  e.root->transform().SetEulerAngles({0, GetParam().rootYaw, 0});
  s.Step();
  ASSERT_LT(host::Vector3::Distance(e.body->transform().forward(), {0, 0, -1}), 1e-3f);
  player.transform().SetPosition(e.radar()->transform().position() + host::Vector3(0, 0, GetParam().playerZ));
  s.Step();
  EXPECT_EQ(Seen(e, player), GetParam().seen);
  EXPECT_EQ(s.world().log().Contains(host::LogLevel::Warning, "the enemy root is turned"), GetParam().warned);
}

INSTANTIATE_TEST_SUITE_P(Cases, Facing,
                         ::testing::Values(FacingCase{"BodyTurnedSeesAhead", 0, 180, -8, true, false},
                                           FacingCase{"BodyTurnedNotBehind", 0, 180, 8, false, false},
                                           FacingCase{"RootTurnedNotAhead", 180, 0, -8, false, true},
                                           FacingCase{"RootTurnedLooksBehind", 180, 0, 8, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewCone, AWiderAngleFromTheRecordTakesEffectNextFrame) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player(AtAngle(60, 8));
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  EXPECT_FALSE(Seen(e, player));
  e.data->viewAngle = 130;
  s.Step();
  EXPECT_TRUE(Seen(e, player));
}

TEST(Sight, AWallBetweenEyeAndPlayerIsSeenInsteadOfThePlayer) {
  EnemyScene s;
  auto& wall = s.Wall({0, 1.5f, 4}, {4, 3, 0.5f});
  s.Bake();
  auto& player = s.Player(AtAngle(0, 8));
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  EXPECT_FALSE(Seen(e, player));
  EXPECT_FALSE(e.ai->playerDetected);
  bool wallSeen = false;
  for (const auto& o : e.radar()->seenObjects) wallSeen = wallSeen || o.get() == &wall;
  EXPECT_TRUE(wallSeen);
}

TEST(Sight, TheSeenListEmptiesHalfASecondOfRealTimeAfterTheFirstSightingEvenWhenTimeStands) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player(AtAngle(0, 8));
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  ASSERT_TRUE(Seen(e, player));
  EXPECT_TRUE(e.radar()->isClearing);
  host::Time::SetTimeScale(0);
  player.transform().SetPosition(AtAngle(180, 8));  // out of the cone: nothing new is seen
  s.world().AdvanceReal(0.45);
  EXPECT_TRUE(Seen(e, player));
  s.world().AdvanceReal(0.1);
  EXPECT_FALSE(Seen(e, player));
  EXPECT_FALSE(e.radar()->isClearing);
  EXPECT_TRUE(e.ai->playerDetected) << "only the controller clears a detection";
}

TEST(Sight, SwitchingTheSightObjectOffAndOnResetsTheSensorAndWithdrawsTheDetection) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player(AtAngle(0, 8));
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  ASSERT_TRUE(e.ai->playerDetected);
  player.transform().SetPosition(AtAngle(180, 8));
  e.sight()->SetActive(false);
  e.sight()->SetActive(true);
  EXPECT_TRUE(e.radar()->seenObjects.empty());
  EXPECT_FALSE(e.radar()->isClearing);
  EXPECT_FALSE(e.ai->playerDetected);
  // The dropped clearing does not come back; a new sighting starts a new one.
  player.transform().SetPosition(AtAngle(0, 8));
  s.Step();
  EXPECT_TRUE(e.radar()->isClearing);
  s.world().AdvanceReal(0.52);
  player.transform().SetPosition(AtAngle(180, 8));
  s.world().AdvanceReal(0.52);
  EXPECT_TRUE(e.radar()->seenObjects.empty());
}

struct HearingCase {
  const char* name;
  bool canHear;
  std::vector<std::pair<float, bool>> sources;  // volume, playing
  bool initial;
  bool expected;
};

class Hearing : public ::testing::TestWithParam<HearingCase> {};

TEST_P(Hearing, APlayingSourceLouderThanTheThresholdIsHeard) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player(AtAngle(180, 10));  // behind the enemy: heard, never seen
  auto clip = host::AudioClip::CreateSilent("steps", 30.0);
  for (auto [volume, playing] : GetParam().sources) {
    auto* src = player.AddComponent<host::AudioSource>();
    src->playOnAwake = false;
    src->clip = clip.get();
    src->volume = volume;
    if (playing) src->Play();
  }
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {}, [&](AIData& d) { d.canHear = GetParam().canHear; });
  e.ai->isSeeking = GetParam().initial;
  s.Step();
  EXPECT_EQ(e.ai->isSeeking, GetParam().expected);
  EXPECT_FALSE(e.ai->playerDetected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hearing,
    ::testing::Values(HearingCase{"AtTheThreshold", true, {{0.35f, true}}, false, false},
                      HearingCase{"JustAbove", true, {{0.36f, true}}, false, true},
                      HearingCase{"LoudButSilent", true, {{0.9f, false}}, false, false},
                      HearingCase{"QuietClearsAnEarlierVerdict", true, {{0.2f, true}}, true, false},
                      // any heard verdict wins, whatever the order of the player's sources
                      HearingCase{"LoudAfterQuiet", true, {{0.1f, true}, {0.8f, true}}, false, true},
                      HearingCase{"QuietAfterLoud", true, {{0.8f, true}, {0.1f, true}}, false, true},
                      HearingCase{"HearingOffNeverWrites", false, {{0.1f, true}}, true, true},
                      HearingCase{"HearingOffNeverSets", false, {{0.9f, true}}, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Hearing, ALoudPlayerOutOfRangeIsNotHeardAndNothingInRangeKeepsTheVerdict) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player(AtAngle(180, 20));  // beyond the hearing radius (15)
  auto clip = host::AudioClip::CreateSilent("shots", 30.0);
  auto* src = player.AddComponent<host::AudioSource>();
  src->clip = clip.get();
  src->volume = 0.9f;
  src->Play();
  Enemy e = s.MakeEnemy({0, 0, 0});
  e.ai->isSeeking = true;
  s.Step();
  EXPECT_FALSE(e.ai->isSeeking);  // the floor and the enemy's own colliders are in range
  // Loud, but nothing at all near an ear far above the level: the verdict stays.
  auto& ear = s.world().Create("Ear", e.body);
  ear.transform().SetLocalPosition({0, 500, 0});
  e.ai->isSeeking = true;
  e.radar()->canHear(ear.transform(), 0.35f, 15);
  EXPECT_TRUE(e.ai->isSeeking);
  // An ear beside the player: heard.
  ear.transform().SetPosition(player.transform().position() + host::Vector3(2, 0, 0));
  e.ai->isSeeking = false;
  e.radar()->canHear(ear.transform(), 0.35f, 15);
  EXPECT_TRUE(e.ai->isSeeking);
}

TEST(Hearing, NoColliderInRangeKeepsTheLastVerdict) {
  EnemyScene s;
  s.Bake();
  s.Player(AtAngle(180, 10));
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  // An ear far above the level, under the body: the query finds nothing there.
  auto& ear = s.world().Create("Ear", e.body);
  ear.transform().SetLocalPosition({0, 500, 0});
  for (bool before : {true, false}) {
    e.ai->isSeeking = before;
    e.radar()->canHear(ear.transform(), 0.35f, 15);
    EXPECT_EQ(e.ai->isSeeking, before);
  }
}
