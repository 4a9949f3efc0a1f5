// Animator parameters, the state machine, the IK pass, and the controller assets.
#include "host/anim/animator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "host/anim/animation_clip.h"
#include "host/anim/animation_system.h"
#include "host/anim/animator_controller.h"
#include "host/scene/asset_database.h"
#include "support/world.h"

using host::AnimatorController;

namespace {

// Puts one message on each line for failure output. An empty list gives an empty string.
std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (auto& l : lines) out += l + "\n";
  return out;
}

// Three states in a row: A --go--> B --next--> C, plus parameters of every type.
const char* kChain = R"(
parameters:
  - {name: go, type: Trigger}
  - {name: next, type: Trigger}
  - {name: flag, type: Bool}
  - {name: count, type: Int}
  - {name: level, type: Float}
defaultState: A
states:
  - {name: A, clip: idle}
  - {name: B, clip: walk}
  - {name: C, clip: run}
transitions:
  - {from: A, to: B, conditions: [{parameter: go, mode: If}]}
  - {from: B, to: C, conditions: [{parameter: next, mode: If}]}
)";

// A world with one animated object. The order of the members matters: go is created in world and
// anim is added to go, and members are initialised from top to bottom.
struct AnimWorld {
  host::testing::World world;
  host::GameObject& go = world.Create("Enemy");
  host::Animator& anim = *go.AddComponent<host::Animator>();

  // Parses the YAML, hands the controller to the asset database and assigns it to the animator.
  // The returned reference is the very object the animator uses, so a test can change the
  // controller in place. Parse errors are printed with the failed check; the check cannot be an
  // ASSERT, since the function returns a value.
  AnimatorController& Use(const std::string& yaml) {
    std::vector<std::string> errors;
    auto c = AnimatorController::FromYamlText(yaml, "test.yaml", errors);
    EXPECT_TRUE(c) << Join(errors);
    auto& added = host::AssetDatabase::Get().Add<AnimatorController>("test", std::move(c));
    anim.runtimeAnimatorController = &added;
    return added;
  }
  // Counts warnings alone, so that a test can require exactly one. A line of another level with
  // the same text is not counted.
  int Warnings(const std::string& fragment) {
    int n = 0;
    for (auto& line : world.log().Lines())
      if (line.level == host::LogLevel::Warning && line.text.find(fragment) != std::string::npos) ++n;
    return n;
  }
};

}  // namespace

// ---- triggers --------------------------------------------------------------------------------

TEST(AnimatorTriggers, ATransitionConsumesTheTriggerItTested) {
  AnimWorld w;
  w.Use(kChain);
  EXPECT_EQ(w.anim.currentStateName(), "A");
  w.anim.SetTrigger("go");
  EXPECT_TRUE(w.anim.GetBool("go"));
  w.world.Step();
  EXPECT_EQ(w.anim.currentStateName(), "B");
  EXPECT_FALSE(w.anim.GetBool("go"));
  // Ten more frames would show a trigger that had survived: A -> B must fire once and leave
  // nothing behind.
  w.world.Step(10);
  EXPECT_EQ(w.anim.currentStateName(), "B");  // consumed: nothing fires again
}

TEST(AnimatorTriggers, ATriggerNothingConsumesStaysSetUntilATransitionUsesIt) {
  AnimWorld w;
  w.Use(kChain);
  w.anim.SetTrigger("next");  // only B -> C tests it, and we are in A
  // Many frames pass in A to show that a trigger does not expire by itself; it waits for a
  // transition that tests it.
  w.world.Step(30);
  EXPECT_EQ(w.anim.currentStateName(), "A");
  EXPECT_TRUE(w.anim.GetBool("next"));
  w.anim.SetTrigger("go");
  w.world.Step();
  EXPECT_EQ(w.anim.currentStateName(), "B");
  EXPECT_TRUE(w.anim.GetBool("next"));  // A -> B consumed only "go"
  // next has been set all along, yet B was still the state one frame ago. This frame is the first
  // in which B -> C can be tested.
  w.world.Step();
  EXPECT_EQ(w.anim.currentStateName(), "C");  // one transition per frame
  EXPECT_FALSE(w.anim.GetBool("next"));
}

TEST(AnimatorTriggers, ResetTriggerClearsIt) {
  AnimWorld w;
  w.Use(kChain);
  w.anim.SetTrigger("go");
  // Both calls come before a frame runs, so the state machine does not see the trigger set.
  w.anim.ResetTrigger("go");
  w.world.Step(5);
  EXPECT_EQ(w.anim.currentStateName(), "A");
}

TEST(AnimatorTriggers, AnAnyStateTransitionBackToTheCurrentStateLeavesItsTriggerSet) {
  AnimWorld w;
  w.Use(R"(
parameters: [{name: toA, type: Trigger}, {name: again, type: Trigger}]
states: [{name: A, clip: idle}]
transitions:
  - {from: AnyState, to: A, conditions: [{parameter: toA, mode: If}], canTransitionToSelf: false}
  - {from: AnyState, to: A, conditions: [{parameter: again, mode: If}]}
)");
  w.world.Step(20);  // normalized time moves on in A
  // The mark for both checks below: staying in A must take the time beyond it, while re-entering A
  // must bring the time back under it.
  float before = w.anim.normalizedTime();
  w.anim.SetTrigger("toA");
  w.world.Step();
  // The transition is barred because A is already current. A barred transition does not consume
  // its trigger, even though its condition holds.
  EXPECT_TRUE(w.anim.GetBool("toA"));
  EXPECT_GT(w.anim.normalizedTime(), before);  // not restarted
  w.anim.SetTrigger("again");                  // may re-enter itself: restarts and consumes
  w.world.Step();
  EXPECT_FALSE(w.anim.GetBool("again"));
  EXPECT_LT(w.anim.normalizedTime(), before);
}

// ---- conditions ------------------------------------------------------------------------------

struct ConditionCase {
  const char* name;
  const char* condition;  // YAML of the A -> B condition list
  // Runs before the first frame. An empty function leaves the declared defaults in place, such as
  // false for flag.
  std::function<void(host::Animator&)> set;
  // Whether B is expected after the frames; otherwise the machine must still be in A.
  bool moves;
};

class AnimatorConditions : public ::testing::TestWithParam<ConditionCase> {};

// Two states and one transition, with the condition list as the sole difference between cases, so
// the final state tells directly whether the conditions held.
TEST_P(AnimatorConditions, TheStateMachineFollowsTheParameters) {
  AnimWorld w;
  // The text stops right before the condition list. The case supplies the list, and the closing
  // brace appended after it ends the transition's mapping.
  std::string yaml = R"(
parameters:
  - {name: flag, type: Bool}
  - {name: count, type: Int}
  - {name: level, type: Float}
states: [{name: A, clip: idle}, {name: B, clip: walk}]
transitions:
  - {from: A, to: B, conditions: )" +
                     std::string(GetParam().condition) + "}\n";
  w.Use(yaml);
  GetParam().set(w.anim);
  w.world.Step(3);
  EXPECT_EQ(w.anim.currentStateName(), GetParam().moves ? "B" : "A");
}

// The strict cases sit exactly on the threshold: 3 is not Greater than 3, and 0.5 is not Less than
// 0.5. As 0.5 has an exact float value, rounding cannot decide that case.
INSTANTIATE_TEST_SUITE_P(
    Modes, AnimatorConditions,
    ::testing::Values(ConditionCase{"BoolIfTrue", "[{parameter: flag, mode: If}]",
                                    [](auto& a) { a.SetBool("flag", true); }, true},
                      ConditionCase{"BoolIfFalse", "[{parameter: flag, mode: If}]", [](auto&) {}, false},
                      ConditionCase{"BoolIfNot", "[{parameter: flag, mode: IfNot}]", [](auto&) {}, true},
                      ConditionCase{"IntEquals", "[{parameter: count, mode: Equals, threshold: 3}]",
                                    [](auto& a) { a.SetInteger("count", 3); }, true},
                      ConditionCase{"IntEqualsOther", "[{parameter: count, mode: Equals, threshold: 3}]",
                                    [](auto& a) { a.SetInteger("count", 2); }, false},
                      ConditionCase{"IntNotEqual", "[{parameter: count, mode: NotEqual, threshold: 3}]",
                                    [](auto& a) { a.SetInteger("count", 3); }, false},
                      ConditionCase{"IntGreaterIsStrict", "[{parameter: count, mode: Greater, threshold: 3}]",
                                    [](auto& a) { a.SetInteger("count", 3); }, false},
                      ConditionCase{"IntLess", "[{parameter: count, mode: Less, threshold: 3}]",
                                    [](auto& a) { a.SetInteger("count", 2); }, true},
                      ConditionCase{"FloatGreater", "[{parameter: level, mode: Greater, threshold: 0.5}]",
                                    [](auto& a) { a.SetFloat("level", 0.6f); }, true},
                      ConditionCase{"FloatLessIsStrict", "[{parameter: level, mode: Less, threshold: 0.5}]",
                                    [](auto& a) { a.SetFloat("level", 0.5f); }, false},
                      ConditionCase{"AllConditionsMustHold",
                                    "[{parameter: flag, mode: If}, {parameter: count, mode: Equals, threshold: 1}]",
                                    [](auto& a) { a.SetBool("flag", true); }, false},
                      ConditionCase{"AllConditionsHold",
                                    "[{parameter: flag, mode: If}, {parameter: count, mode: Equals, threshold: 1}]",
                                    [](auto& a) {
                                      // Both parameters are needed. The case before this one sets
                                      // flag alone, so count stays 0, fails Equals 1 and holds the
                                      // machine in A.
                                      a.SetBool("flag", true);
                                      a.SetInteger("count", 1);
                                    },
                                    true}),
    [](const auto& info) { return std::string(info.param.name); });

// One flag satisfies all three transitions at once, so the priority alone decides. The AnyState
// one wins although it is listed last. Its canTransitionToSelf: false keeps D from being entered
// again while the flag stays on.
TEST(AnimatorStates, AnyStateTransitionsComeFirstThenTheFirstMatchingOneInOrder) {
  AnimWorld w;
  w.Use(R"(
parameters: [{name: flag, type: Bool}]
states: [{name: A, clip: idle}, {name: B, clip: walk}, {name: C, clip: run}, {name: D, clip: die}]
transitions:
  - {from: A, to: B, conditions: [{parameter: flag, mode: If}]}
  - {from: A, to: C, conditions: [{parameter: flag, mode: If}]}
  - {from: AnyState, to: D, conditions: [{parameter: flag, mode: If}], canTransitionToSelf: false}
)");
  w.anim.SetBool("flag", true);
  w.world.Step();
  EXPECT_EQ(w.anim.currentStateName(), "D");
}

TEST(AnimatorStates, ExitTimeOnALoopingStateWaitsForThePointInACycle) {
  AnimWorld w;
  // idle is a 2 s cycle: normalized 0.5 comes at 1 s, 1.5 at 3 s.
  w.Use(R"(
parameters: [{name: flag, type: Bool}]
states: [{name: A, clip: idle}, {name: B, clip: walk}]
transitions:
  - {from: A, to: B, conditions: [{parameter: flag, mode: If}], hasExitTime: true, exitTime: 0.5}
)");
  // Normalized time is 1.4 / 2 = 0.7 here, already beyond 0.5, and the conditions did not hold
  // when that point went by.
  w.world.AdvanceGame(1.4);  // past the exit point with the flag off
  w.anim.SetBool("flag", true);
  // Now at 1.9 / 2 = 0.95. The flag is on, but the exit point counts only when time passes it, so
  // having gone by it earlier in the cycle is not enough.
  w.world.AdvanceGame(0.5);  // 1.9 s: still in the same cycle
  EXPECT_EQ(w.anim.currentStateName(), "A");
  // Now at 3.1 / 2 = 1.55, so the point at 1.5 was passed with the flag on.
  w.world.AdvanceGame(1.2);  // 3.1 s: the next cycle's exit point has passed
  EXPECT_EQ(w.anim.currentStateName(), "B");
}

TEST(AnimatorStates, ExitTimeWithoutConditionsLeavesAOneShotStateWhenItEnds) {
  AnimWorld w;
  w.Use(R"(
states: [{name: Fall, clip: die}, {name: Lie, clip: idle}]
transitions:
  - {from: Fall, to: Lie, hasExitTime: true, exitTime: 1}
)");
  // 1.4 / 1.5 is about 0.93, short of exit time 1. The later 0.2 s bring it to about 1.07, and the
  // transition needs no parameter to fire.
  w.world.AdvanceGame(1.4);  // die lasts 1.5 s
  EXPECT_EQ(w.anim.currentStateName(), "Fall");
  w.world.AdvanceGame(0.2);
  EXPECT_EQ(w.anim.currentStateName(), "Lie");
}

TEST(AnimatorStates, ACrossFadeRunsForItsDurationThenTheTargetIsCurrent) {
  AnimWorld w;
  w.Use(R"(
parameters: [{name: go, type: Trigger}]
states: [{name: A, clip: idle}, {name: B, clip: walk}]
transitions:
  - {from: A, to: B, conditions: [{parameter: go, mode: If}], duration: 0.5}
)");
  w.anim.SetTrigger("go");
  // The frame that starts the fade does not change the current state. A stays current and B is
  // reported as next until the fade has run its length, so code that reads currentStateName must
  // allow for the duration.
  w.world.Step();
  EXPECT_TRUE(w.anim.IsInTransition());
  EXPECT_EQ(w.anim.currentStateName(), "A");
  EXPECT_EQ(w.anim.nextStateName(), "B");
  EXPECT_FALSE(w.anim.GetBool("go"));  // consumed when the transition starts
  w.world.AdvanceGame(0.25);
  // 0.25 s of a 0.5 s fade is half way. The tolerance allows for the frame that started the fade.
  EXPECT_NEAR(w.anim.transitionProgress(), 0.5f, 0.05f);
  // The fade has now had at least 0.55 s against its duration of 0.5 s.
  w.world.AdvanceGame(0.3);
  EXPECT_FALSE(w.anim.IsInTransition());
  EXPECT_EQ(w.anim.currentStateName(), "B");
  EXPECT_EQ(w.anim.currentClipName(), "walk");
}

// One running total is followed through each change. Normalized time is not wrapped at the end of
// a cycle: it goes on to 1.0 and 1.5, the whole part counting finished cycles.
TEST(AnimatorStates, SpeedAndUpdateModeScaleHowFastClipsPlay) {
  AnimWorld w;
  w.Use(kChain);  // A plays idle, 2 s a cycle
  w.world.AdvanceGame(1.0);
  EXPECT_NEAR(w.anim.normalizedTime(), 0.5f, 0.01f);
  w.anim.speed = 2;
  // Half a second at double speed plays one second of the 2 s clip, adding 0.5 to the 0.5 already
  // there.
  w.world.AdvanceGame(0.5);
  EXPECT_NEAR(w.anim.normalizedTime(), 1.0f, 0.01f);
  w.anim.speed = 0;
  w.world.AdvanceGame(1.0);
  EXPECT_NEAR(w.anim.normalizedTime(), 1.0f, 0.01f);

  w.anim.speed = 1;
  host::Time::SetTimeScale(0);
  // Real time has to be advanced here, because with a time scale of 0 game time would not move at
  // all.
  w.world.AdvanceReal(1.0);
  EXPECT_NEAR(w.anim.normalizedTime(), 1.0f, 0.01f);  // game time stands still
  w.anim.updateMode = host::AnimatorUpdateMode::UnscaledTime;
  // The time scale is still 0. Only the update mode has changed, and one real second adds 1 / 2 =
  // 0.5.
  w.world.AdvanceReal(1.0);
  EXPECT_NEAR(w.anim.normalizedTime(), 1.5f, 0.01f);
}

TEST(AnimatorStates, PlayJumpsToAStateAndAnUnknownOneIsReported) {
  AnimWorld w;
  w.Use(kChain);
  // No frame is stepped in this test: Play changes the state within the call, with no transition
  // or trigger involved.
  w.anim.Play("C");
  EXPECT_EQ(w.anim.currentStateName(), "C");
  // An unknown name leaves the current state alone and logs a warning.
  w.anim.Play("Dance");
  EXPECT_EQ(w.anim.currentStateName(), "C");
  EXPECT_EQ(w.Warnings("'Dance'"), 1);
}

// Separates what is authored from what is run-time state. The controller and the speed carry over
// to the copy; the current state and the parameter values do not.
TEST(AnimatorStates, AnInstantiatedCopyStartsFreshWithTheSameController) {
  AnimWorld w;
  w.Use(kChain);
  w.anim.speed = 0.5f;
  w.anim.SetBool("flag", true);
  w.anim.Play("C");
  host::GameObject& copy = host::Instantiate(w.go);
  auto* a = copy.GetComponent<host::Animator>();
  ASSERT_NE(a, nullptr);
  // Comparing the pointers shows that both animators share one controller object instead of each
  // having its own.
  EXPECT_EQ(a->runtimeAnimatorController.get(), w.anim.runtimeAnimatorController.get());
  EXPECT_EQ(a->speed, 0.5f);
  EXPECT_EQ(a->currentStateName(), "A");
  EXPECT_FALSE(a->GetBool("flag"));
  a->SetTrigger("go");
  w.world.Step();
  EXPECT_EQ(a->currentStateName(), "B");  // the copy is animated too
  // The original is still in C after the copy moved on, so the two keep separate states over the
  // shared controller.
  EXPECT_EQ(w.anim.currentStateName(), "C");
}

// ---- unknown parameters ----------------------------------------------------------------------

TEST(AnimatorParameters, AnUnknownParameterLogsOneWarningNamingTheObjectAndChangesNothing) {
  AnimWorld w;
  w.Use(kChain);
  w.anim.SetTrigger("goo");
  w.anim.SetTrigger("goo");
  // A write of another type under the same unknown name. Together with the read below it must not
  // add a second warning: the report is made once for the name, not per call or type.
  w.anim.SetInteger("goo", 2);
  EXPECT_EQ(w.anim.GetInteger("goo"), 0);
  EXPECT_EQ(w.Warnings("Animator on 'Enemy': parameter 'goo' does not exist"), 1);
  w.world.Step(3);
  // A near miss of go must not work as go: the machine stays in A and the real trigger stays
  // clear.
  EXPECT_EQ(w.anim.currentStateName(), "A");
  EXPECT_FALSE(w.anim.GetBool("go"));
  EXPECT_FALSE(w.world.log().Contains(host::LogLevel::Error, ""));
}

TEST(AnimatorParameters, AWriteOfTheWrongTypeIsReportedAndIgnored) {
  AnimWorld w;
  w.Use(kChain);
  // The type declared in the controller decides. A write through another type's setter is not
  // converted: 1 does not become true, and 2.5 is not cut to 2.
  w.anim.SetInteger("flag", 1);
  w.anim.SetFloat("count", 2.5f);
  EXPECT_FALSE(w.anim.GetBool("flag"));
  EXPECT_EQ(w.anim.GetInteger("count"), 0);
  // The warning gives the declared type first and then the type of the write.
  EXPECT_EQ(w.Warnings("'flag' is a Bool, not a Int"), 1);
  EXPECT_EQ(w.Warnings("'count' is a Int, not a Float"), 1);
  w.anim.SetBool("go", true);  // a trigger is a bool that transitions clear
  w.world.Step();
  EXPECT_EQ(w.anim.currentStateName(), "B");
}

TEST(AnimatorParameters, AnAnimatorWithoutControllerWarnsOnce) {
  AnimWorld w;
  w.anim.SetTrigger("isIdle");
  // A second parameter name and a whole frame follow, still with one warning in total, because the
  // missing controller is reported rather than each parameter.
  w.anim.SetBool("isIdleBool", true);
  w.world.Step();
  EXPECT_EQ(w.Warnings("Animator on 'Enemy': no animator controller"), 1);
  EXPECT_EQ(w.anim.currentStateName(), "");
}

// hp shows why the defaults matter: a reset brings it back to its declared 3, not to 0. The
// trigger t declares no default and is cleared.
TEST(AnimatorParameters, ResetParametersRestoresTheDeclaredDefaults) {
  AnimWorld w;
  w.Use(R"(
parameters: [{name: hp, type: Int, default: 3}, {name: on, type: Bool, default: true}, {name: t, type: Trigger}]
states: [{name: A, clip: idle}]
)");
  EXPECT_EQ(w.anim.GetInteger("hp"), 3);
  EXPECT_TRUE(w.anim.GetBool("on"));
  w.anim.SetInteger("hp", 0);
  w.anim.SetTrigger("t");
  w.anim.ResetParameters();
  EXPECT_EQ(w.anim.GetInteger("hp"), 3);
  EXPECT_FALSE(w.anim.GetBool("t"));
}

// ---- IK pass ---------------------------------------------------------------------------------

namespace {

// One list for the whole program, shared by the probes of every test that adds them. Entries stay
// until cleared, so a test must clear it before it compares contents.
std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Records the order of its calls and sets look-at and right-hand goals from inside the IK
// callback, the way game code would. label tells several probes apart in the shared journal.
class IKProbe : public host::Behaviour {
 public:
  std::string label = "ik";
  bool fail = false;
  void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
  void OnAnimatorIK(int layer) override {
    Journal().push_back(label + ".IK" + std::to_string(layer));
    // Thrown after the journal entry but before any goal is set. A failing probe thus leaves no
    // weights behind that a test could mistake for another probe's work.
    if (fail) throw std::runtime_error("probe failed");
    auto* a = GetComponent<host::Animator>();
    a->SetLookAtWeight(1);
    a->SetLookAtPosition({1, 2, 3});
    a->SetIKPosition(host::AvatarIKGoal::RightHand, {4, 5, 6});
    a->SetIKRotation(host::AvatarIKGoal::RightHand, host::Quaternion::Euler(0, 90, 0));
    // A weight of 2 is read back as 1 by the test that follows.
    a->SetIKPositionWeight(host::AvatarIKGoal::RightHand, 2.0f);  // clamped
    a->SetIKRotationWeight(host::AvatarIKGoal::RightHand, 1.0f);
  }
};

// The controller asks for the IK pass with ikPass, and the tests below rely on it for OnAnimatorIK
// to be called.
const char* kIKController = R"(
ikPass: true
states: [{name: A, clip: aim}]
)";

}  // namespace

TEST(AnimatorIK, TheIKPassRunsAfterLateUpdateAndItsGoalsStayForTheRenderer) {
  AnimWorld w;
  w.Use(kIKController);
  w.go.AddComponent<IKProbe>();
  w.world.Step();  // Start
  // Drops what the first frame wrote, so that the comparison covers one ordinary frame.
  Journal().clear();
  w.world.Step();
  EXPECT_EQ(Journal(), (std::vector<std::string>{"ik.LateUpdate", "ik.IK0"}));
  EXPECT_EQ(w.anim.lookAtWeight(), 1.0f);
  EXPECT_EQ(w.anim.lookAtPosition(), host::Vector3(1, 2, 3));
  EXPECT_EQ(w.anim.GetIKPosition(host::AvatarIKGoal::RightHand), host::Vector3(4, 5, 6));
  EXPECT_EQ(w.anim.GetIKRotation(host::AvatarIKGoal::RightHand), host::Quaternion::Euler(0, 90, 0));
  EXPECT_EQ(w.anim.GetIKPositionWeight(host::AvatarIKGoal::RightHand), 1.0f);
  // The probe does not touch the left hand, so its weight has to be the default: setting one goal
  // must not leak into another.
  EXPECT_EQ(w.anim.GetIKPositionWeight(host::AvatarIKGoal::LeftHand), 0.0f);
}

// IK calls depend on three switches: the behaviour, the animator and the controller's IK pass. One
// is turned off at a time while the other two are on, so each zero has a single cause.
TEST(AnimatorIK, OnlyLiveBehavioursOfAnimatorsThatAskForIKAreCalled) {
  AnimWorld w;
  AnimatorController& c = w.Use(kIKController);
  auto& probe = *w.go.AddComponent<IKProbe>();
  auto& other = w.world.Create("Elsewhere");
  // This probe is enabled and live but has no animator on its object, so the count of 1 below also
  // proves that it is left out.
  other.AddComponent<IKProbe>()->label = "other";
  w.world.Step();

  // Counts the IK calls of exactly one frame: clear, step, then count the entries with .IK in
  // them. LateUpdate entries are in the journal too and are ignored.
  auto iksThisFrame = [&] {
    Journal().clear();
    w.world.Step();
    return std::count_if(Journal().begin(), Journal().end(),
                         [](auto& s) { return s.find(".IK") != std::string::npos; });
  };
  EXPECT_EQ(iksThisFrame(), 1);  // never the probe on the object without an animator
  probe.SetEnabled(false);
  EXPECT_EQ(iksThisFrame(), 0);
  probe.SetEnabled(true);
  w.anim.SetEnabled(false);
  EXPECT_EQ(iksThisFrame(), 0);
  // Turned on again before the next check; otherwise the disabled animator would explain the zero
  // and not the controller.
  w.anim.SetEnabled(true);
  // Changes the controller in use through the reference from Use. The animator follows without
  // being given the controller again.
  c.SetIKPass(false);
  EXPECT_EQ(iksThisFrame(), 0);
}

TEST(AnimatorIK, AFailingReceiverIsLoggedAndTheOthersStillRun) {
  AnimWorld w;
  w.Use(kIKController);
  // The failing probe is added first and sets no weight, so the weight of 1 at the end must come
  // from the second one.
  w.go.AddComponent<IKProbe>()->fail = true;
  w.go.AddComponent<IKProbe>()->label = "second";
  w.world.Step(2);
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "OnAnimatorIK"));
  EXPECT_EQ(w.anim.lookAtWeight(), 1.0f);
}

// ---- controller assets -----------------------------------------------------------------------

struct BadControllerCase {
  const char* name;
  const char* yaml;
  // Compared as a prefix, so the position must open the message.
  const char* where;  // file:line:column of the first error
  // A piece of the same first error, saying what was wrong there.
  const char* what;
};

class BadController : public ::testing::TestWithParam<BadControllerCase> {};

// A refused file gives no controller at all, not a partly filled one. The assertion on errors
// protects the accesses to errors[0] after it.
TEST_P(BadController, IsRefusedWithFileLineAndColumn) {
  std::vector<std::string> errors;
  auto c = AnimatorController::FromYamlText(GetParam().yaml, "bad.yaml", errors);
  EXPECT_EQ(c, nullptr);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].rfind(GetParam().where, 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().what), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(
    Assets, BadController,
    ::testing::Values(
        BadControllerCase{"TransitionToUnknownState",
                          "states: [{name: A, clip: idle}]\n"
                          "transitions:\n"
                          "  - {from: A, to: Nowhere, hasExitTime: true}\n",
                          "bad.yaml:3:19", "unknown state 'Nowhere'"},
        BadControllerCase{"TransitionFromUnknownState",
                          "states: [{name: A, clip: idle}]\n"
                          "transitions:\n"
                          "  - {from: Z, to: A, hasExitTime: true}\n",
                          "bad.yaml:3:12", "unknown state 'Z'"},
        BadControllerCase{"ConditionOnUnknownParameter",
                          "states: [{name: A, clip: idle}, {name: B, clip: walk}]\n"
                          "transitions:\n"
                          "  - from: A\n"
                          "    to: B\n"
                          "    conditions:\n"
                          "      - {parameter: isWalkin, mode: If}\n",
                          "bad.yaml:6:21", "unknown parameter 'isWalkin'"},
        BadControllerCase{"ModeThatDoesNotFitTheType",
                          "parameters: [{name: flag, type: Bool}]\n"
                          "states: [{name: A, clip: idle}, {name: B, clip: walk}]\n"
                          "transitions:\n"
                          "  - {from: A, to: B, conditions: [{parameter: flag, mode: Greater, threshold: 1}]}\n",
                          "bad.yaml:4:59", "does not apply to Bool parameter 'flag'"},
        BadControllerCase{"NumericModeWithoutThreshold",
                          "parameters: [{name: n, type: Int}]\n"
                          "states: [{name: A, clip: idle}, {name: B, clip: walk}]\n"
                          "transitions:\n"
                          "  - {from: A, to: B, conditions: [{parameter: n, mode: Equals}]}\n",
                          "bad.yaml:4:35", "needs a 'threshold'"},
        BadControllerCase{"UnknownMode",
                          "parameters: [{name: flag, type: Bool}]\n"
                          "states: [{name: A, clip: idle}, {name: B, clip: walk}]\n"
                          "transitions:\n"
                          "  - {from: A, to: B, conditions: [{parameter: flag, mode: Maybe}]}\n",
                          "bad.yaml:4:59", "unknown condition mode 'Maybe'"},
        BadControllerCase{"TransitionWaitingForNothing",
                          "states: [{name: A, clip: idle}, {name: B, clip: walk}]\n"
                          "transitions:\n"
                          "  - {from: A, to: B}\n",
                          "bad.yaml:3:5", "neither conditions nor an exit time"},
        BadControllerCase{"MisspelledKey",
                          "states: [{name: A, clip: idle}, {name: B, clip: walk}]\n"
                          "transitions:\n"
                          "  - {from: A, to: B, hasExitTime: true, condtions: []}\n",
                          "bad.yaml:3:52", "unknown key 'condtions'"},
        BadControllerCase{"UnknownClip", "states: [{name: A, clip: dance}]\n", "bad.yaml:1:26", "unknown clip 'dance'"},
        BadControllerCase{"UnknownDefaultState", "defaultState: Sleep\nstates: [{name: A, clip: idle}]\n",
                          "bad.yaml:1:15", "default state 'Sleep'"},
        BadControllerCase{"DuplicateState", "states: [{name: A, clip: idle}, {name: A, clip: walk}]\n", "bad.yaml:1:40",
                          "declared twice"},
        BadControllerCase{"UnknownParameterType", "parameters: [{name: n, type: Integer}]\nstates: [{name: A}]\n",
                          "bad.yaml:1:30", "unknown parameter type 'Integer'"},
        BadControllerCase{"BrokenYaml", "states: [{name: A, clip: idle}\n", "bad.yaml:", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ControllerAssets, EveryProblemOfAFileIsReported) {
  std::vector<std::string> errors;
  auto c = AnimatorController::FromYamlText(R"(states: [{name: A, clip: idle}]
transitions:
  - {from: A, to: B, hasExitTime: true}
  - {from: A, to: C, hasExitTime: true}
)",
                                            "two.yaml", errors);
  EXPECT_EQ(c, nullptr);
  ASSERT_EQ(errors.size(), 2u) << Join(errors);
  EXPECT_NE(errors[0].find("two.yaml:3:"), std::string::npos);
  EXPECT_NE(errors[1].find("two.yaml:4:"), std::string::npos);
}

TEST(ControllerAssets, TheDatabaseLoadsControllersByNameAndReportsBrokenOnes) {
  host::testing::World world;
  auto& db = host::AssetDatabase::Get();
  std::string dir = ::testing::TempDir() + "anim_assets";
  std::filesystem::create_directories(dir + "/animators");
  {
    // The stream is a temporary, so it is closed, and the file written out, at the end of the
    // statement. The database can therefore read complete files below.
    std::ofstream(dir + "/animators/broken.yaml")
        << "states: [{name: A, clip: idle}]\ntransitions:\n  - {from: A, to: B, hasExitTime: true}\n";
    std::ofstream(dir + "/animators/fine.yaml") << "states: [{name: A, clip: walk}]\n";
  }
  // Moves the database to the temporary folder. From here on a controller name stands for a file
  // in its animators folder, given without folder or extension.
  db.SetRoot(dir);
  EXPECT_NE(db.Find<AnimatorController>("fine"), nullptr);
  std::string error;
  EXPECT_EQ(db.Find<AnimatorController>("broken", &error), nullptr);
  // Find returns null for a file that exists but is broken, and the text passes on the parser's
  // position and reason. Without it, the caller could not tell a broken controller from a missing
  // one.
  EXPECT_NE(error.find("broken.yaml:3:"), std::string::npos) << error;
  EXPECT_NE(error.find("unknown state 'B'"), std::string::npos) << error;
  // No file for walk was written to the folder, so clips do not depend on the animators folder as
  // controllers do.
  EXPECT_NE(db.Find<host::AnimationClip>("walk"), nullptr);
  EXPECT_EQ(db.Find<host::AnimationClip>("moonwalk", &error), nullptr);
  // A failed clip lookup lists the names that do exist, which helps with a misspelled one.
  EXPECT_NE(error.find("idle, walk"), std::string::npos);
}

// ---- shipped controllers ---------------------------------------------------------------------

namespace {

// Like AnimWorld, but the controller comes from the database by name, so these tests run on the
// asset files themselves. A file that does not load shows its parse error in the constructor.
struct Shipped {
  host::testing::World world;
  host::GameObject& go = world.Create("Body");
  host::Animator& anim = *go.AddComponent<host::Animator>();
  explicit Shipped(const std::string& name) {
    std::string error;
    anim.runtimeAnimatorController = host::AssetDatabase::Get().Find<AnimatorController>(name, &error);
    EXPECT_TRUE(anim.runtimeAnimatorController) << error;
  }
  // What the enemy driver does when it shows a state in trigger mode: set one, reset the rest.
  void ShowTrigger(const std::string& trigger) {
    anim.SetTrigger(trigger);
    // The reset clears triggers that an earlier call left unconsumed. Without it an old one would
    // stay set and could fire later, from a state the driver had already left.
    for (const char* t : {"isIdle", "isWalking", "isRunning", "isAiming", "isShooting", "isDead"})
      if (trigger != t) anim.ResetTrigger(t);
    // Time for a cross-fade to end. While one runs, currentStateName still gives the old state.
    world.AdvanceGame(0.5);
  }
  void ShowBool(const std::string& param) {
    // No transition clears a Bool, so the others are switched off by hand. If two stayed true, the
    // order of the transitions would pick the state and not the caller.
    anim.SetBool(param, true);
    for (const char* b :
         {"isIdleBool", "isWalkingBool", "isRunningBool", "isAimingBool", "isShootingBool", "isDeadBool"})
      if (param != b) anim.SetBool(b, false);
    world.AdvanceGame(0.5);
  }
};

}  // namespace

TEST(ShippedControllers, TheEnemyControllerFollowsTheDriverInTriggerMode) {
  Shipped s("enemy_humanoid");
  EXPECT_EQ(s.anim.currentStateName(), "Idle");
  s.ShowTrigger("isWalking");
  EXPECT_EQ(s.anim.currentStateName(), "Walk");
  s.ShowTrigger("isRunning");
  EXPECT_EQ(s.anim.currentStateName(), "Run");
  // Repeating the trigger must leave the machine in Shoot, with no bounce to another state between
  // the writes.
  for (int i = 0; i < 5; ++i) s.ShowTrigger("isShooting");  // written every engagement frame
  EXPECT_EQ(s.anim.currentStateName(), "Shoot");
  s.ShowTrigger("isDead");
  EXPECT_EQ(s.anim.currentStateName(), "Death");
  // Death has to be final: a walking trigger sent afterwards changes nothing.
  s.ShowTrigger("isWalking");
  EXPECT_EQ(s.anim.currentStateName(), "Death");
  // An undeclared parameter would have logged a warning, so zero proves that the names ShowTrigger
  // writes are all declared in the controller.
  EXPECT_EQ(s.world.log().Count("does not exist"), 0u);
}

TEST(ShippedControllers, TheEnemyControllerFollowsTheDriverInBoolAndIntModes) {
  Shipped s("enemy_humanoid");
  s.ShowBool("isRunningBool");
  EXPECT_EQ(s.anim.currentStateName(), "Run");
  s.ShowBool("isIdleBool");
  EXPECT_EQ(s.anim.currentStateName(), "Idle");
  // No frame runs between these writes, and isIdleBool is still true from above. When time moves
  // again, die has to win over all of them.
  for (auto [name, value] : {std::pair{"walk", 0}, {"run", 1}, {"aim", 2}, {"shoot", 3}, {"idle", 4}})
    s.anim.SetInteger(name, value);
  s.anim.SetInteger("die", 5);
  s.world.AdvanceGame(0.5);
  EXPECT_EQ(s.anim.currentStateName(), "Death");
  EXPECT_EQ(s.world.log().Count("does not exist"), 0u);
}

TEST(ShippedControllers, TheCreatureControllerFollowsEachCreaturesParameters) {
  Shipped s("creature");
  // One write and the state it must lead to.
  struct Step {
    const char* param;
    int value;
    const char* state;
  };
  // Rows run in order on one animator, each starting from the state the last one left. A parameter
  // goes back to 0 before the next one is used, so no old value is left pulling the machine
  // elsewhere.
  for (Step step : {Step{"State", 1, "Move"},
                    {"State", 2, "Attack"},
                    {"State", 0, "Idle"},
                    {"RexAnim", 2, "Attack"},
                    {"RexAnim", 1, "Move"},
                    {"RexAnim", 0, "Idle"},
                    {"ABC", 1, "Move"},
                    {"ABC", 0, "Idle"}}) {
    s.anim.SetInteger(step.param, step.value);
    s.world.AdvanceGame(0.5);
    EXPECT_EQ(s.anim.currentStateName(), step.state) << step.param << " = " << step.value;
  }
}

TEST(ShippedControllers, ThePlayerControllerPicksTheGaitBySpeedAndRunsTheIKPass) {
  Shipped s("player");
  // The game's IK callbacks are made only for controllers that ask for the pass, so losing this
  // setting in the asset would silently stop them.
  EXPECT_TRUE(s.anim.ikPassEnabled());
  s.anim.SetFloat("Speed", 1.5f);
  s.world.AdvanceGame(0.5);
  EXPECT_EQ(s.anim.currentStateName(), "Walk");
  s.anim.SetFloat("Speed", 5.0f);
  s.world.AdvanceGame(0.5);
  EXPECT_EQ(s.anim.currentStateName(), "Run");
  s.anim.SetFloat("Speed", 0.0f);
  s.world.AdvanceGame(1.0);
  EXPECT_EQ(s.anim.currentStateName(), "Idle");
  s.anim.SetBool("isAiming", true);
  s.world.AdvanceGame(0.5);
  s.anim.SetTrigger("Shoot");
  // A short wait, to look at the state while the shot is still playing.
  s.world.AdvanceGame(0.1);
  EXPECT_EQ(s.anim.currentStateName(), "Shoot");
  // isAiming is still true when the shot ends, and the machine must settle in Aim instead of
  // dropping to Idle.
  s.world.AdvanceGame(0.6);  // one shot cycle, then back to aiming
  EXPECT_EQ(s.anim.currentStateName(), "Aim");
}

// ---- poses -----------------------------------------------------------------------------------

TEST(RigPoses, ClipsGiveDistinctPosesAndCrossFadesBlendThem) {
  host::RigPose walkA = host::SampleRigPose("walk", 0.25f), walkB = host::SampleRigPose("walk", 0.75f);
  // Makes sure that the leg really swings. With a pitch of 0 the sign comparisons below would hold
  // without proving anything.
  EXPECT_GT(walkA.leftLegPitch, 10.0f);
  EXPECT_FLOAT_EQ(walkA.leftLegPitch, -walkA.rightLegPitch);  // legs swing in opposition
  EXPECT_FLOAT_EQ(walkB.leftLegPitch, -walkA.leftLegPitch);
  // 1.25 is one full cycle plus 0.25, so it must give the same pose as walkA.
  EXPECT_FLOAT_EQ(host::SampleRigPose("walk", 1.25f).leftLegPitch, walkA.leftLegPitch);  // loops
  host::RigPose dead = host::SampleRigPose("die", 1.0f);
  EXPECT_NEAR(dead.bodyPitch, 90.0f, 0.01f);
  // die does not wrap as walk does: any time after 1 keeps the final pose, so a body stays down.
  EXPECT_FLOAT_EQ(host::SampleRigPose("die", 3.0f).bodyPitch, dead.bodyPitch);  // holds the end
  // An unknown clip name gives a level body instead of an error.
  EXPECT_FLOAT_EQ(host::SampleRigPose("unknown", 0.3f).bodyPitch, 0.0f);
  host::RigPose half = host::BlendRigPose(host::SampleRigPose("idle", 0), dead, 0.5f);
  // Half way between the level body of idle at 0 and the 90 degrees of die is 45.
  EXPECT_NEAR(half.bodyPitch, 45.0f, 0.01f);

  AnimWorld w;
  w.Use("states: [{name: A, clip: die}]\n");
  // die lasts 1.5 s, so after 2 s the animator is past the end. Its pose must match the end pose
  // sampled directly above.
  w.world.AdvanceGame(2.0);
  EXPECT_NEAR(w.anim.pose().bodyPitch, 90.0f, 0.01f);
}

TEST(ShippedControllers, TheAnimatorsFolderValidatesCleanly) {
  host::testing::World world;
  std::vector<std::string> errors;
  int files = AnimatorController::ValidateFolder(host::AssetDatabase::Get().root() + "/animators", errors);
  // An empty or wrong folder would also produce no errors. The minimum of three, the number of
  // controllers loaded by name above, shows that files were really read.
  EXPECT_GE(files, 3);
  EXPECT_TRUE(errors.empty()) << Join(errors);
}
