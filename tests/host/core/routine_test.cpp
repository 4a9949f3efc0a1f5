// Routines and delayed calls: which clock they follow and what stops them.
#include <gtest/gtest.h>

#include "support/world.h"

namespace {

class Timed : public host::Behaviour {
 public:
  std::vector<std::string> steps;
  int ticks = 0;
  bool flag = false;

  // One step is written before the wait and one after it, so the number of steps tells whether the
  // routine has resumed.
  host::Routine GameWait(float s) {
    steps.push_back("begin");
    co_await host::WaitForSeconds{s};
    steps.push_back("game");
  }
  host::Routine RealWait(float s) {
    steps.push_back("begin");
    co_await host::WaitForSecondsRealtime{s};
    steps.push_back("real");
  }
  // Does not end by itself, so a count that stands still means that something outside stopped it.
  host::Routine Ticker() {
    for (;;) {
      ++ticks;
      co_await host::NextFrame{};
    }
  }
  host::Routine UntilFlag() {
    co_await host::WaitUntil{[this] { return flag; }};
    steps.push_back("flag");
  }
  // Waits a frame first, so the exception arises while the scheduler resumes the routine and not
  // inside StartCoroutine.
  host::Routine Throws() {
    co_await host::NextFrame{};
    throw std::runtime_error("routine failed");
  }
  void Tick() { ++ticks; }
  static void Reflect(host::TypeBuilder<Timed>& t) { t.Op("Tick", &Timed::Tick); }
};

struct Fixture {
  host::testing::World world;
  host::GameObject& go = world.Create("Timed");
  // Initialised after world and go, which it needs. The type is registered first, so that Invoke
  // can find Tick by its name.
  Timed& t = [this]() -> Timed& {
    host::TypeRegistry::Get().Register<Timed>("Timed");
    return *go.AddComponent<Timed>();
  }();
};

}  // namespace

TEST(Routine, RunsAtOnceToFirstSuspension) {
  Fixture f;
  f.t.StartCoroutine(f.t.GameWait(1));
  EXPECT_EQ(f.t.steps, std::vector<std::string>{"begin"});
}

struct ClockCase {
  const char* name;
  float timeScale;
  bool realWait;
  bool resumed;  // after 2 s of real time with a 1 s wait
};

class RoutineClock : public ::testing::TestWithParam<ClockCase> {};

TEST_P(RoutineClock, WaitsFollowTheirClock) {
  Fixture f;
  host::Time::SetTimeScale(GetParam().timeScale);
  f.t.StartCoroutine(GetParam().realWait ? f.t.RealWait(1) : f.t.GameWait(1));
  f.world.AdvanceReal(2.0);
  // Two steps mean begin and the one after the wait; a held routine has only begin.
  EXPECT_EQ(f.t.steps.size() == 2, GetParam().resumed);
}

INSTANTIATE_TEST_SUITE_P(Cases, RoutineClock,
                         ::testing::Values(ClockCase{"GameTimeRuns", 1, false, true},
                                           ClockCase{"GameTimeHoldsAtScaleZero", 0, false, false},
                                           ClockCase{"RealTimeRunsAtScaleZero", 0, true, true},
                                           ClockCase{"RealTimeRunsAtScaleOne", 1, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Routine, RealWaitEndsOnTheFrameItsTimeIsReached) {
  Fixture f;
  f.t.StartCoroutine(f.t.RealWait(1));
  // One frame short of the second that the routine waits for.
  f.world.Step(59);
  EXPECT_EQ(f.t.steps.size(), 1u);
  f.world.Step(1);  // 60 frames of 1/60 s
  EXPECT_EQ(f.t.steps.size(), 2u);
}

TEST(Routine, StoppedByDeactivationButNotByDisabling) {
  Fixture f;
  f.t.StartCoroutine(f.t.Ticker());
  f.world.Step(3);
  int before = f.t.ticks;
  f.t.SetEnabled(false);
  f.world.Step(3);
  // Disabling the behaviour does not stop its routine, so three frames bring three more ticks.
  // Only the deactivation of the object below ends it.
  EXPECT_EQ(f.t.ticks, before + 3);
  f.go.SetActive(false);
  f.world.Step(3);
  EXPECT_EQ(f.t.ticks, before + 3);
  f.go.SetActive(true);
  f.world.Step(3);
  EXPECT_EQ(f.t.ticks, before + 3);  // a stopped routine does not come back
}

TEST(Routine, StopCoroutineAndDestructionEndIt) {
  Fixture f;
  host::Coroutine c = f.t.StartCoroutine(f.t.Ticker());
  f.world.Step();
  f.t.StopCoroutine(c);
  // Read after the stop, because the ticker has already counted once at its start and again in the
  // frame stepped since.
  int at = f.t.ticks;
  f.world.Step(2);
  EXPECT_EQ(f.t.ticks, at);
  f.t.StartCoroutine(f.t.Ticker());
  host::Destroy(&f.go);
  f.world.Step(3);
  // Covers both ways of ending: the first ticker was stopped by its handle, the second went with
  // its object.
  EXPECT_EQ(f.world.engine().scheduler().runningCount(), 0u);
}

TEST(Routine, WaitUntilChecksEachFrame) {
  Fixture f;
  f.t.StartCoroutine(f.t.UntilFlag());
  f.world.Step(5);
  // Five frames with the flag down must not let the routine past its wait.
  EXPECT_TRUE(f.t.steps.empty());
  f.t.flag = true;
  f.world.Step();
  EXPECT_EQ(f.t.steps, std::vector<std::string>{"flag"});
}

TEST(Routine, ExceptionInsideIsLoggedAndEndsOnlyThatRoutine) {
  Fixture f;
  f.t.StartCoroutine(f.t.Throws());
  f.t.StartCoroutine(f.t.Ticker());
  f.world.Step(3);
  EXPECT_TRUE(f.world.log().Contains(host::LogLevel::Error, "routine failed"));
  EXPECT_TRUE(f.world.log().Contains("Timed"));
  // The failed routine is gone from the scheduler and the ticker on the same behaviour still runs.
  EXPECT_EQ(f.world.engine().scheduler().runningCount(), 1u);
}

TEST(Invoke, DelayedCallsRunOnGameTimeAndSurviveDeactivation) {
  Fixture f;
  f.t.Invoke("Tick", 1.0f);
  // Would end a routine, but a delayed call stays due: at 0.9 s it has not run, at 1.1 s it has.
  f.go.SetActive(false);
  f.world.AdvanceGame(0.9);
  EXPECT_EQ(f.t.ticks, 0);
  f.world.AdvanceGame(0.2);
  EXPECT_EQ(f.t.ticks, 1);
}

TEST(Invoke, HoldsAtScaleZeroRepeatsAndCancels) {
  Fixture f;
  f.t.InvokeRepeating("Tick", 0.5f, 0.5f);
  host::Time::SetTimeScale(0);
  f.world.AdvanceReal(3);
  EXPECT_EQ(f.t.ticks, 0);
  host::Time::SetTimeScale(1);
  // Calls fall due at 0.5, 1.0 and 1.5 s, which makes three; the fourth would come at 2.0 s.
  f.world.AdvanceGame(1.55);
  EXPECT_EQ(f.t.ticks, 3);
  EXPECT_TRUE(f.t.IsInvoking("Tick"));
  f.t.CancelInvoke("Tick");
  // Long enough for the calls at 2.0 and 2.5 s, had they not been cancelled.
  f.world.AdvanceGame(1);
  EXPECT_EQ(f.t.ticks, 3);
}

TEST(Invoke, UnknownOperationIsAnError) {
  Fixture f;
  f.t.Invoke("Nope", 0.1f);
  // No frame is stepped, so the unknown name has to be reported by Invoke itself and not after the
  // delay.
  EXPECT_TRUE(f.world.log().Contains(host::LogLevel::Error, "Nope"));
}
