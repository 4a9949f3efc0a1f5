/*
 * Runs a thread that sleeps until it is armed, re-armed or stopped, and ends the process once an
 * armed deadline plus the grace has passed. Callers change the shared state under mutex_ and then
 * notify changed_.
 */
#include "scenario_watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace strandfall {

// thread_ is declared last, so the state Watch reads is initialised before the thread starts.
ScenarioWatchdog::ScenarioWatchdog(std::chrono::milliseconds grace) : grace_(grace), thread_([this] { Watch(); }) {}

ScenarioWatchdog::~ScenarioWatchdog() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void ScenarioWatchdog::Arm(TimePoint deadline, std::string failure) {
  {
    std::lock_guard lock(mutex_);
    deadline_ = deadline;
    failure_ = std::move(failure);
    ++generation_;
  }
  changed_.notify_all();
}

void ScenarioWatchdog::Disarm() { Arm(TimePoint::max(), {}); }

void ScenarioWatchdog::Watch() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // Handled apart because adding the grace to the maximum time would overflow.
    if (deadline_ == TimePoint::max()) {
      changed_.wait(lock);
      continue;
    }
    // A counter notices re-arming even when the new deadline equals the old one.
    uint64_t armed = generation_;
    TimePoint fire = deadline_ + grace_;
    if (changed_.wait_until(lock, fire, [&] { return stop_ || generation_ != armed; })) continue;
    // Still the same step, long past its time: nothing else will report it.
    std::fprintf(stdout, "%s\n", failure_.c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", failure_.c_str());
    std::fflush(stderr);
    // _Exit runs no destructors or exit handlers, which could block on the hung step; hence the
    // explicit flushes above.
    std::_Exit(1);
  }
}

}  // namespace strandfall
