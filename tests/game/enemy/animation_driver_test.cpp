// The enemy's animation protocol: one parameter per state, as a trigger, a boolean or an
// integer, with the other states' triggers or booleans cleared.
#include <gtest/gtest.h>

#include "enemy_scene.h"

using namespace enemy_test;
using Hollin::Vexar::Enemy::MechanimTriggerType;

namespace {

// The names of one mode across all states. The tests go through whole lists, so a write to another
// state's parameter is noticed as well.
const std::vector<std::string> kTriggers{"isIdle", "isWalking", "isRunning", "isAiming", "isShooting", "isDead"};
const std::vector<std::string> kBools{"isIdleBool",   "isWalkingBool",  "isRunningBool",
                                      "isAimingBool", "isShootingBool", "isDeadBool"};
const std::vector<std::string> kInts{"walk", "run", "aim", "shoot", "idle", "die"};

// A standing enemy whose controller has stopped, so only the calls under test write parameters.
struct Driver {
  EnemyScene s;
  Enemy e;
  // `edit` runs after the trigger type is set and can change further settings of the enemy, such
  // as its parameter names.
  explicit Driver(MechanimTriggerType type, void (*edit)(AIData&) = nullptr) {
    s.Bake();
    s.Player({0, 0.5f, -28});
    e = s.MakeEnemy({0, 0, 0}, 0, {}, [&](AIData& d) {
      d.triggerType = type;
      if (edit) edit(d);
    });
    // One frame lets the enemy start up before its controller is disabled. The Play methods can
    // still be called directly, but its own updates no longer write parameters.
    s.Step();
    e.ai->SetEnabled(false);
    // The baseline makes writes visible: triggers are off, booleans are all true so that a missing
    // clear shows, and integers hold 99, which no state writes.
    for (auto& n : kTriggers) e.animator->ResetTrigger(n);
    for (auto& n : kBools) e.animator->SetBool(n, true);
    for (auto& n : kInts) e.animator->SetInteger(n, 99);
  }
  // Returns the names that are on, in list order. GetBool serves for triggers as well as booleans
  // here.
  std::vector<std::string> Set(const std::vector<std::string>& names) {
    std::vector<std::string> on;
    for (auto& n : names)
      if (e.animator->GetBool(n)) on.push_back(n);
    return on;
  }
};

}  // namespace

// One state: the method that shows it, its parameter name in each of the three modes, and the
// number written in integer mode.
struct StateCase {
  const char* name;
  void (Hollin::Vexar::Enemy::EnemyAI::*show)();
  const char* trigger;
  const char* boolean;
  const char* integer;
  int value;
};

class ShowState : public ::testing::TestWithParam<StateCase> {};

TEST_P(ShowState, TriggerModeSetsItsTriggerAndResetsTheOthers) {
  Driver d(MechanimTriggerType::Trigger);
  // All triggers are set first; otherwise the test could not tell a reset trigger from one that
  // was off all along.
  for (auto& n : kTriggers) d.e.animator->SetTrigger(n);
  (d.e.ai->*GetParam().show)();
  EXPECT_EQ(d.Set(kTriggers), std::vector<std::string>{GetParam().trigger});
}

TEST_P(ShowState, BoolModeSetsItsBooleanAndClearsTheOthers) {
  Driver d(MechanimTriggerType::Bool);
  (d.e.ai->*GetParam().show)();
  EXPECT_EQ(d.Set(kBools), std::vector<std::string>{GetParam().boolean});
}

TEST_P(ShowState, IntModeWritesItsIntegerAndTouchesNothingElse) {
  Driver d(MechanimTriggerType::Int);
  (d.e.ai->*GetParam().show)();
  // For Walk, "walk" must read 0 and the other five still 99. A baseline of 0 would hide Walk's
  // write.
  for (auto& n : kInts) EXPECT_EQ(d.e.animator->GetInteger(n), n == GetParam().integer ? GetParam().value : 99) << n;
  // All booleans are still true, so integer mode did not clear them the way boolean mode does.
  EXPECT_EQ(d.Set(kBools).size(), kBools.size());
}

using EA = Hollin::Vexar::Enemy::EnemyAI;
INSTANTIATE_TEST_SUITE_P(
    States, ShowState,
    ::testing::Values(StateCase{"Idle", &EA::PlayIdleAnim, "isIdle", "isIdleBool", "idle", 4},
                      StateCase{"Walk", &EA::PlayWalkAnim, "isWalking", "isWalkingBool", "walk", 0},
                      StateCase{"Run", &EA::PlayRunAnim, "isRunning", "isRunningBool", "run", 1},
                      StateCase{"Shoot", &EA::PlayShootAnim, "isShooting", "isShootingBool", "shoot", 3},
                      StateCase{"Death", &EA::PlayDeathAnim, "isDead", "isDeadBool", "die", 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationDriver, ANameSharedByTwoStatesIsNeverClearedByEither) {
  // Walk and run now share "isRunning". Showing walk has to leave run's name alone when it clears
  // the others, or it would switch off the trigger it sets itself; the same holds the other way
  // round.
  Driver d(MechanimTriggerType::Trigger, [](AIData& a) { a.walkAnimTrigger = a.runAnimTrigger = "isRunning"; });
  d.e.ai->PlayWalkAnim();
  d.e.ai->PlayRunAnim();
  d.e.ai->PlayWalkAnim();
  EXPECT_EQ(d.Set(kTriggers), std::vector<std::string>{"isRunning"});
}

TEST(AnimationDriver, DeathRunsTheDeathEventsAfterWritingTheParameter) {
  Driver d(MechanimTriggerType::Trigger);
  bool deadWhenCalled = false;
  int calls = 0;
  // Reads the parameter from inside the event, which is what proves the order: had the event run
  // first, "isDead" would still be off.
  d.e.ai->OnDeathEvent.AddListener([&] {
    ++calls;
    deadWhenCalled = d.e.animator->GetBool("isDead");
  });
  d.e.ai->PlayDeathAnim();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(deadWhenCalled);
}

TEST(AnimationDriver, TheFirstFrameShowsIdleAndTheShippedControllerAcceptsEveryDefaultName) {
  std::vector<std::string> errors;
  auto shipped = host::AnimatorController::LoadFile(
      std::string(STRANDFALL_SOURCE_DIR) + "/assets/animators/enemy_humanoid.yaml", errors);
  ASSERT_TRUE(shipped) << (errors.empty() ? "" : errors.front());
  // A negative index means the controller lacks the parameter. This check has to come before
  // `shipped` is moved into the asset database below, since the pointer is empty afterwards.
  for (auto* names : {&kTriggers, &kBools, &kInts})
    for (auto& n : *names) EXPECT_GE(shipped->FindParameter(n), 0) << n;
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -28});
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {}, [](AIData& d) { d.enemyBehavior = AIData::EnemyType::Standing; });
  // Swapped in before the first frame, so the enemy's opening idle already plays on the shipped
  // controller.
  e.animator->runtimeAnimatorController = &host::AssetDatabase::Get().Add("enemy_humanoid", std::move(shipped));
  s.Step(3);
  EXPECT_EQ(e.animator->currentStateName(), "Idle");
  e.ai->PlayRunAnim();
  s.Step();
  // One frame after the call the animator may still be blending. While it is, the state it is
  // heading for counts; once the blend is over there is no next state and the current one counts.
  EXPECT_EQ(e.animator->nextStateName().empty() ? e.animator->currentStateName() : e.animator->nextStateName(), "Run");
}
