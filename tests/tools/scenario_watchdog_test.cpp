// The watchdog that ends a run whose step never gives control back. The command line is not a
// library, so its one source file is compiled into this test.
#include "../../tools/strandfall/scenario_watchdog.cpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using strandfall::ScenarioWatchdog;
using namespace std::chrono_literals;

TEST(ScenarioWatchdog, AStepPastItsDeadlineAndTheGraceEndsTheProcessWithItsFailure) {
  EXPECT_EXIT(
      {
        ScenarioWatchdog dog(200ms);
        dog.Arm(std::chrono::steady_clock::now() + 100ms, "FAIL stuck.yaml\n  stuck.yaml:4:5: load: timed out");
        std::this_thread::sleep_for(10s);  // a frame that never returns
      },
      ::testing::ExitedWithCode(1), "stuck.yaml:4:5: load: timed out");
}

TEST(ScenarioWatchdog, StepsThatFinishInTimeOrAreDisarmedNeverFire) {
  auto start = std::chrono::steady_clock::now();
  {
    ScenarioWatchdog dog(200ms);
    dog.Arm(std::chrono::steady_clock::now() + 50ms, "FAIL first");
    dog.Arm(std::chrono::steady_clock::time_point::max(), "FAIL second");  // the next step, with no deadline
    std::this_thread::sleep_for(600ms);
    dog.Arm(std::chrono::steady_clock::now(), "FAIL third");
    dog.Disarm();
    std::this_thread::sleep_for(400ms);
  }  // and it stops at once when the runner is done
  EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

}  // namespace
