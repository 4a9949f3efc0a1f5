// The creatures' distance rules on the real navigation: DinoPatrol, FollowTargetAI, enemyfollow
// and BrachAnimController.
#include <gtest/gtest.h>

#include "game/creatures/brach_anim_controller.h"
#include "game/creatures/dino_patrol.h"
#include "game/creatures/enemyfollow.h"
#include "game/creatures/follow_target_ai.h"
#include "game/flow/game_manager.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "host/scene/asset_database.h"
#include "support/world.h"

namespace {

// A flat, baked level with one tagged player, plus helpers that build creatures on it. `player`
// points to an object created in `world`, so use it only while the Level lives.
struct Level {
  host::testing::World world;
  host::GameObject* player = nullptr;
  Level() {
    auto& floor = world.Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    // The box is 1 high and centred at y = -0.5, which puts its top at y = 0. It reaches from -70
    // to 70 in x and z, so positions used in the tests have to stay within that.
    floor.AddComponent<host::BoxCollider>()->size = {140, 1, 140};
    // Baked while the floor is the only object made here, so neither the player nor a creature is
    // part of the walkable surface.
    host::Navigation::Current()->Bake(world.scene());
    player = &world.Create("Player");
    player->SetTag("Player");
    // Sixty units from the origin: outside DinoPatrol's radius of 20 and enemyfollow's reach of
    // 50, so a creature at the origin leaves the player alone until a test moves one of them.
    player->transform().SetPosition({0, 0, -60});
  }
  // Builds a controller with one idle state and the given integer parameters. The asset database
  // takes ownership, and the reference returned is to the stored object.
  host::AnimatorController& Controller(std::initializer_list<const char*> ints) {
    auto c = std::make_unique<host::AnimatorController>();
    c->AddState("Idle", "idle");
    for (const char* n : ints) c->AddParameter(n, host::AnimatorControllerParameterType::Int);
    // Static, so the number keeps rising across calls and tests, and each controller gets its own
    // name: CreatureController1, CreatureController2 and so on.
    static int made = 0;
    std::string name = "CreatureController" + std::to_string(++made);
    c->SetName(name);
    return host::AssetDatabase::Get().Add(name, std::move(c));
  }
  // A creature at `position` with an agent and an animator whose integers are preset to -1.
  template <class T>
  T& Creature(const host::Vector3& position, std::initializer_list<const char*> ints,
              host::GameObject** out = nullptr) {
    auto& go = world.Create("Creature");
    // Inactive while it is put together, so that T starts with its agent, its animator and the
    // controller already in place. Activating it earlier would start T on a half-built object.
    go.SetActive(false);
    go.transform().SetPosition(position);
    go.AddComponent<host::NavMeshAgent>();
    auto* anim = go.AddComponent<host::Animator>();
    anim->runtimeAnimatorController = &Controller(ints);
    T& t = *go.AddComponent<T>();
    go.SetActive(true);
    // Written after activation and before the first frame. The rules under test write 0, 1 or 2,
    // so a parameter that still reads -1 was not touched.
    for (const char* n : ints) anim->SetInteger(n, -1);
    if (out) *out = &go;
    return t;
  }
  // Moves the player along x at the creature's own height, so the distance between them is the one
  // given.
  void PlayerAt(const host::GameObject& creature, float distance) {
    player->transform().SetPosition(creature.transform().position() + host::Vector3(distance, 0, 0));
  }
};

int Param(const host::Behaviour& b, const char* name) { return b.GetComponent<host::Animator>()->GetInteger(name); }

}  // namespace

// One situation for DinoPatrol and the state it should write: 2 for attack, 1 for chase or patrol,
// 0 for idle.
struct DinoCase {
  const char* name;
  bool attackMode;
  bool hasPlayer;
  bool hasPoints;
  float distance;
  int expected;  // -1: untouched
};

class DinoRules : public ::testing::TestWithParam<DinoCase> {};

// With an attack distance of 5 and a radius of 20, both limits are exclusive: 3 attacks, 5 already
// chases, 10 chases, and 20 is out of range, giving patrol with points or idle without. Chase and
// patrol both write 1, so the Chase case has no points and its 1 can only come from chasing.
TEST_P(DinoRules, StateFollowsTheDistanceToThePlayer) {
  Level l;
  host::GameObject* go = nullptr;
  auto& dino = l.Creature<DinoPatrol>({0, 0, 0}, {"DinoState"}, &go);
  dino.AnimationState = "DinoState";
  dino.attackDistance = 5;
  dino.attackRadius = 20;
  dino.attackMode = GetParam().attackMode;
  dino.attackAfter = 100;  // no lookup during the test: the player comes from the scene
  if (GetParam().hasPoints) {
    auto& p = l.world.Create("Point");
    p.transform().SetPosition({30, 0, 30});
    dino.points.push_back(&p.transform());
  }
  l.PlayerAt(*go, GetParam().distance);
  // The player is placed in range either way, so the NoPlayer case tests the empty field and not
  // the distance.
  if (GetParam().hasPlayer) dino.player = l.player;
  l.world.Step();
  EXPECT_EQ(Param(dino, "DinoState"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, DinoRules,
                         ::testing::Values(DinoCase{"Off", false, true, true, 3, -1},
                                           DinoCase{"NoPlayer", true, false, true, 3, -1},
                                           DinoCase{"Attack", true, true, true, 3, 2},
                                           DinoCase{"AtAttackDistanceChases", true, true, true, 5, 1},
                                           DinoCase{"Chase", true, true, false, 10, 1},
                                           DinoCase{"AtTheRadiusPatrols", true, true, true, 20, 1},
                                           DinoCase{"AtTheRadiusWithoutPointsIdles", true, true, false, 20, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DinoPatrolRoute, VisitsItsPointsInOrderAndLoops) {
  Level l;
  auto& dino = l.Creature<DinoPatrol>({0, 0, 0}, {"DinoState"});
  dino.AnimationState = "DinoState";
  dino.attackDistance = 0.5f;
  // A small radius, with the player left 60 units or more from the whole route, keeps the patrol
  // from turning into a chase.
  dino.attackRadius = 2;
  dino.attackMode = true;
  dino.player = l.player;
  for (host::Vector3 p : {host::Vector3{20, 0, 0}, host::Vector3{20, 0, 20}, host::Vector3{0, 0, 20}}) {
    auto& pt = l.world.Create("Point");
    pt.transform().SetPosition(p);
    dino.points.push_back(&pt.transform());
  }
  std::vector<int> order;
  // The starting index is remembered but not listed, so `order` begins with the first change, to
  // 1. Five entries cover the wrap from 2 to 0 and the start of a second round.
  int last = dino.destPoint();
  // At most 4800 frames, so a patroller that gets stuck fails the comparison below instead of
  // hanging the test.
  for (int frame = 0; frame < 60 * 80 && order.size() < 5; ++frame) {
    l.world.Step();
    if (dino.destPoint() != last) order.push_back(last = dino.destPoint());
  }
  EXPECT_EQ(order, (std::vector<int>{1, 2, 0, 1, 2}));
}

TEST(DinoPatrolLookup, TakesThePlayerByTagAfterItsDelayUnlessTheSceneSetOne) {
  Level l;
  auto& found = l.Creature<DinoPatrol>({0, 0, 0}, {"DinoState"});
  auto& kept = l.Creature<DinoPatrol>({5, 0, 0}, {"DinoState"});
  auto& other = l.world.Create("Decoy");
  // Set before the first frame to an object other than the tagged player, so a lookup that
  // overwrote it would show.
  kept.player = &other;
  l.world.Step();
  // attackAfter keeps its default here. The two advances bracket the lookup: not done after 1.9
  // seconds, done 0.2 seconds later.
  l.world.AdvanceGame(1.9);
  EXPECT_FALSE(found.player);
  l.world.AdvanceGame(0.2);
  EXPECT_EQ(found.player.get(), l.player);
  EXPECT_EQ(kept.player.get(), &other);
}

TEST(FollowTarget, WalksToThePlayerAndSaysWhetherItIsStillMoving) {
  Level l;
  host::GameObject* go = nullptr;
  auto& f = l.Creature<FollowTargetAI>({0, 0, 0}, {"ABC"}, &go);
  f.stoppingDistance = 2;
  l.world.Step();
  EXPECT_EQ(Param(f, "ABC"), 1) << "before the lookup the distance reads 100";
  l.PlayerAt(*go, 12);
  // Long enough for the lookup to find the player 12 units away; from then on the distance is a
  // measured one and no longer 100.
  l.world.AdvanceGame(1.1);
  EXPECT_TRUE(l.world.Logged("Anim Speed after: 1"));
  l.world.AdvanceGame(8);
  EXPECT_LT(f.distance(), 2.5f);
  // The agent may come to rest on either side of 2, so the expected value follows the distance it
  // reports: 1.9 would give 0 and 2.3 would give 1.
  EXPECT_EQ(Param(f, "ABC"), f.distance() >= 2 ? 1 : 0);
  EXPECT_FALSE(go->GetComponent<host::NavMeshAgent>()->autoBraking);
}

TEST(FollowTarget, ALargeStoppingDistanceReadsArrivedBeforeTheLookup) {
  Level l;
  auto& f = l.Creature<FollowTargetAI>({0, 0, 0}, {"ABC"});
  // Just above the 100 that stands in before the lookup: 100 is not at least 101, so the creature
  // reads as arrived and writes 0.
  f.stoppingDistance = 101;
  l.world.Step();
  EXPECT_EQ(Param(f, "ABC"), 0);
}

// One distance for enemyfollow, the value both its parameters should hold, and whether its agent
// should have a path. An expected -1 means the parameters were left alone.
struct FollowCase {
  const char* name;
  float distance;
  bool active;
  int expected;
  bool moves;
};

class EnemyFollowRules : public ::testing::TestWithParam<FollowCase> {};

TEST_P(EnemyFollowRules, FollowsInsideFiftyAndAttacksInsideTen) {
  Level l;
  host::GameObject* go = nullptr;
  auto& f = l.Creature<enemyfollow>({0, 0, 0}, {"RexAnim", "dimeint"}, &go);
  f.isActive = GetParam().active;
  l.world.AdvanceGame(1.9);
  // Steps one frame at a time up to the moment startBool turns true. The player is still 60 units
  // away then, so the parameters keep their -1 for the check that follows.
  for (int i = 0; i < 30 && !f.startBool; ++i) l.world.Step();
  ASSERT_TRUE(f.startBool);
  // Exact places, so the boundary distances are exact.
  const float y = go->transform().position().y;
  go->transform().SetPosition({0, y, 0});
  // Sharing the creature's height leaves x as the only difference. A small offset in y would push
  // the distance of 50 just past the limit and turn a follow into a wait.
  l.player->transform().SetPosition({GetParam().distance, y, 0});
  l.world.Step();
  EXPECT_EQ(Param(f, "RexAnim"), GetParam().expected);
  EXPECT_EQ(Param(f, "dimeint"), GetParam().expected);
  // The path may still be in calculation after a single frame, so a pending one counts as moving
  // too.
  EXPECT_EQ(go->GetComponent<host::NavMeshAgent>()->hasPath() || go->GetComponent<host::NavMeshAgent>()->pathPending(),
            GetParam().moves);
}

// Attack starts below 10 and following runs from 10 up to and including 50. Beyond that, or with
// isActive set, nothing is written. ActiveWaits uses 20, a distance that would otherwise be
// followed.
INSTANTIATE_TEST_SUITE_P(Cases, EnemyFollowRules,
                         ::testing::Values(FollowCase{"Attack", 9.9f, false, 2, false},
                                           FollowCase{"AtTenFollows", 10, false, 1, true},
                                           FollowCase{"AtFiftyFollows", 50, false, 1, true},
                                           FollowCase{"BeyondFiftyWaits", 50.1f, false, -1, false},
                                           FollowCase{"ActiveWaits", 20, true, -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Once the level is complete the creatures leave the player alone: the patroller keeps to its
// route (or idles) instead of chasing or attacking, and the chaser stops and idles.
TEST(CreaturesAfterTheGoal, NeitherChaseNorAttackTheWinner) {
  Level l;
  auto& managerObject = l.world.Create("GameManager");
  managerObject.SetActive(false);  // only its completion matters here
  GameManager* gm = managerObject.AddComponent<GameManager>();
  // Set by hand because the manager's object stays inactive; the creatures are to find the
  // completed level through it.
  GameManager::Instance = gm;
  gm->levelCompleted = true;
  host::GameObject* dinoObject = nullptr;
  auto& dino = l.Creature<DinoPatrol>({0, 0, 0}, {"DinoState"}, &dinoObject);
  dino.AnimationState = "DinoState";
  dino.attackDistance = 5;
  dino.attackRadius = 20;
  dino.attackMode = true;
  dino.attackAfter = 100;
  dino.player = l.player;
  // At this distance the same settings give state 2 in the Attack case above, so the 0 below comes
  // from the completed level.
  l.PlayerAt(*dinoObject, 3);  // in attack range
  l.world.Step();
  EXPECT_EQ(Param(dino, "DinoState"), 0);  // no points: idle, not attacking
  EXPECT_FALSE(dinoObject->GetComponent<host::NavMeshAgent>()->pathPending());
  host::GameObject* chaserObject = nullptr;
  auto& chaser = l.Creature<enemyfollow>({30, 0, 0}, {"RexAnim", "dimeint"}, &chaserObject);
  chaser.isActive = false;
  // Covers the start delay of a little under or over two seconds, which has to pass before
  // enemyfollow applies its rules.
  l.world.AdvanceGame(2.2);
  ASSERT_TRUE(chaser.startBool);
  l.PlayerAt(*chaserObject, 20);  // would be followed
  l.world.Step();
  // 0 and not -1: after completion the chaser writes the idle value itself, unlike a player out of
  // range, which leaves the parameters untouched.
  EXPECT_EQ(Param(chaser, "RexAnim"), 0);
  EXPECT_EQ(Param(chaser, "dimeint"), 0);
  EXPECT_FALSE(chaserObject->GetComponent<host::NavMeshAgent>()->pathPending());
}

TEST(BrachAnim, SetsItsParametersAndFiresItsHookOnTheFirstFrame) {
  Level l;
  auto& b = l.Creature<BrachAnimController>({0, 0, 0}, {"State", "Idle"});
  int fired = 0;
  // Added after the creature was activated and still in time, since the event fires in the first
  // frame. The two further frames show that it does not fire again.
  b.OnStartEvent.AddListener([&] { ++fired; });
  l.world.Step(3);
  EXPECT_EQ(fired, 1);
  // Different values for the two setters, so that a mix-up of the parameters would show.
  b.OnSetStateForState(2);
  b.OnSetStateIdle(1);
  EXPECT_EQ(Param(b, "State"), 2);
  EXPECT_EQ(Param(b, "Idle"), 1);
}
