#pragma once
// Scheduler: resumes routines whose waits are over and runs delayed calls that are due.
// Both run once per frame, after the main-thread queue (see Engine::Frame).
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/core/routine.h"

namespace host {

class Behaviour;
class Clock;
struct OpInfo;

class Scheduler {
 public:
  explicit Scheduler(const Clock& clock) : clock_(clock) {}
  ~Scheduler();

  // Runs the routine at once up to its first suspension.
  Coroutine Start(Behaviour& owner, Routine routine);
  void Stop(Coroutine coroutine);
  void StopAll(const Behaviour& owner);
  size_t runningCount() const { return routines_.size() - stoppedCount_; }

  void Invoke(Behaviour& owner, const OpInfo& op, double delay, double interval);
  void CancelInvoke(const Behaviour& owner, const std::string* op);
  bool IsInvoking(const Behaviour& owner, const std::string& op) const;

  // One pass: due routines, then due delayed calls. Newcomers wait for the next pass. While
  // the application is paused (`realTimeOnly`) only routines waiting on real time resume.
  void Step(bool realTimeOnly = false);

 private:
  struct RoutineEntry {
    Routine::Handle handle;
    Ref<Behaviour> owner;
    Behaviour* ownerPtr;  // identity for StopAll, valid while owner reads set
    uint32_t id;
    bool stopped;
  };
  struct InvokeEntry {
    Ref<Behaviour> owner;
    const Behaviour* ownerPtr;
    const OpInfo* op;
    double due;
    double interval;  // < 0: once
    bool cancelled;
  };

  bool Due(const WaitState& wait) const;
  // Resumes one step; false when the routine is finished (or failed) and must be dropped.
  bool Resume(RoutineEntry& entry);
  void Compact();

  const Clock& clock_;
  std::vector<RoutineEntry> routines_;
  std::vector<InvokeEntry> invokes_;
  uint32_t nextId_ = 1;
  size_t stoppedCount_ = 0;
  int depth_ = 0;  // > 0 while a routine runs: frames are only freed outside them
};

}  // namespace host
