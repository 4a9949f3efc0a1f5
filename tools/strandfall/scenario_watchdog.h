#pragma once
// ScenarioWatchdog: the last resort against a step that never gives control back. The runner
// checks timeouts between frames; a single frame that hangs (a behaviour looping forever) cannot
// be stopped from inside, so this thread waits for the armed step's deadline plus a grace and
// then writes the step's failure and ends the process with status 1: a hang fails with its step
// named instead of never returning.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace strandfall {

class ScenarioWatchdog {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::seconds kGrace{5};

  explicit ScenarioWatchdog(std::chrono::milliseconds grace = kGrace);
  ~ScenarioWatchdog();
  ScenarioWatchdog(const ScenarioWatchdog&) = delete;
  ScenarioWatchdog& operator=(const ScenarioWatchdog&) = delete;

  // From now until Disarm, `failure` is written and the process ends if the deadline (plus the
  // grace) passes. A deadline of TimePoint::max() never fires.
  void Arm(TimePoint deadline, std::string failure);
  void Disarm();

 private:
  void Watch();

  const std::chrono::milliseconds grace_;
  std::mutex mutex_;
  std::condition_variable changed_;
  TimePoint deadline_ = TimePoint::max();
  std::string failure_;
  uint64_t generation_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace strandfall
