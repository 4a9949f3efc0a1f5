/*
 * Runs coroutines and delayed calls for behaviours. Start runs a routine to its first suspension,
 * and Step later resumes those whose wait is over, then makes the delayed calls that are due.
 * Ending a routine only marks its entry; Compact destroys the frames and erases the entries once
 * depth_ is back to 0, so neither a running frame nor an index in use disappears. Owners are held
 * as Refs, so work for a destroyed behaviour is dropped.
 */
#include "host/core/scheduler.h"

#include <algorithm>

#include "host/core/behaviour.h"
#include "host/core/runtime.h"
#include "host/core/type_registry.h"

namespace host {

namespace {
constexpr double kEpsilon = 1e-9;  // seconds; absorbs rounding of summed frame times
}

// Coroutine handles do not own their frames, so the remaining ones are destroyed by hand.
Scheduler::~Scheduler() {
  for (auto& r : routines_)
    if (r.handle) r.handle.destroy();
}

Coroutine Scheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  uint32_t id = nextId_++;
  // Id 0 means "none", so after 4294967295 the counter continues at 1.
  if (nextId_ == 0) nextId_ = 1;
  routines_.push_back({h, Ref<Behaviour>(&owner), &owner, id, false});
  owner.RoutineStarted();
  size_t index = routines_.size() - 1;
  // False means the routine finished or threw in its first step; the returned id then matches no
  // running routine, and stopping it does nothing.
  if (!Resume(routines_[index])) {
    // Look the entry up again: the first step may have started other routines.
    for (size_t i = routines_.size(); i-- > 0;)
      if (routines_[i].id == id) {
        if (!routines_[i].stopped) {
          routines_[i].stopped = true;
          ++stoppedCount_;
          owner.RoutineEnded();
        }
        break;
      }
  }
  if (depth_ == 0) Compact();
  return {id};
}

void Scheduler::Stop(Coroutine coroutine) {
  if (!coroutine) return;
  for (auto& r : routines_) {
    if (r.id == coroutine.id && !r.stopped) {
      r.stopped = true;
      ++stoppedCount_;
      if (Behaviour* b = r.owner.get()) b->RoutineEnded();
      break;
    }
  }
  if (depth_ == 0) Compact();
}

void Scheduler::StopAll(const Behaviour& owner) {
  for (auto& r : routines_) {
    // The address alone could match a new behaviour built where a destroyed one stood; the Ref
    // check rules that out.
    if (r.ownerPtr == &owner && !r.stopped && r.owner.get() == &owner) {
      r.stopped = true;
      ++stoppedCount_;
    }
  }
  const_cast<Behaviour&>(owner).RoutinesStopped();
  if (depth_ == 0) Compact();
}

bool Scheduler::Due(const WaitState& wait) const {
  uint64_t frame = clock_.frameCount();
  // A wait set in frame 10 is first considered in frame 11, even for zero seconds.
  if (frame <= wait.frame) return false;
  switch (wait.kind) {
    case WaitKind::None:
    case WaitKind::NextFrame:
      return true;
    case WaitKind::GameTime:
      // With the time scale at 0 this holds even when the deadline has been reached.
      return clock_.timeScale() > 0 && clock_.time() + kEpsilon >= wait.until;
    case WaitKind::RealTime:
      return clock_.realtimeSinceStartup() + kEpsilon >= wait.until;
    case WaitKind::Until:
      // An empty predicate never ends this wait, whereas the opposite wait below ends at once.
      return wait.predicate && wait.predicate();
    case WaitKind::While:
      return !wait.predicate || !wait.predicate();
  }
  return true;
}

bool Scheduler::Resume(RoutineEntry& entryRef) {
  // Copy what we need: resuming may grow routines_ and move the entry.
  Routine::Handle h = entryRef.handle;
  Behaviour* owner = entryRef.ownerPtr;
  ++depth_;
  try {
    h.resume();
  } catch (const std::exception& e) {
    Runtime::current().ReportException(owner, "coroutine", e.what());
  }
  --depth_;
  auto& promise = h.promise();
  if (promise.error) {
    std::exception_ptr error = std::exchange(promise.error, nullptr);
    // Rethrown inside Guard so that its handlers extract the message and report it against the
    // owner.
    Runtime::current().Guard(owner, "coroutine", [&] { std::rethrow_exception(error); });
    return false;
  }
  return !h.done();
}

void Scheduler::Step(bool realTimeOnly) {
  ++depth_;
  // Routines started during this pass have already run their first step, so they are left for the
  // next one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineEntry& r = routines_[i];
    if (r.stopped) continue;
    if (!r.owner) {  // the behaviour is gone: its routines end with it
      r.stopped = true;
      ++stoppedCount_;
      continue;
    }
    const WaitState& wait = r.handle.promise().wait;
    if (realTimeOnly && wait.kind != WaitKind::RealTime) continue;
    bool due = false;
    // Predicates are user code: if one throws, due stays false and the routine keeps waiting.
    if (wait.kind == WaitKind::Until || wait.kind == WaitKind::While)
      Runtime::current().Guard(r.ownerPtr, "coroutine wait", [&] { due = Due(wait); });
    else
      due = Due(wait);
    if (!due) continue;
    uint32_t id = r.id;
    bool alive = Resume(routines_[i]);
    RoutineEntry& after = routines_[i];  // same index: new routines only append
    if (!alive && after.id == id && !after.stopped) {
      after.stopped = true;
      ++stoppedCount_;
      if (Behaviour* b = after.owner.get()) b->RoutineEnded();
    }
  }
  --depth_;
  if (depth_ == 0) Compact();

  // Delayed calls run on game time; none run while the game is stopped.
  if (clock_.timeScale() > 0 && !realTimeOnly) {
    // Calls added by a callback wait for the next step. Entries are indexed afresh each time
    // because such an addition may move the vector's storage.
    size_t m = invokes_.size();
    for (size_t i = 0; i < m; ++i) {
      if (invokes_[i].cancelled) continue;
      Behaviour* owner = invokes_[i].owner.get();
      if (!owner) {
        invokes_[i].cancelled = true;
        continue;
      }
      if (clock_.time() + kEpsilon < invokes_[i].due) continue;
      const OpInfo* op = invokes_[i].op;
      // A negative interval means a single call. The entry is updated before the callback runs, so
      // a callback sees its one-shot as no longer pending and can cancel its own repetition.
      if (invokes_[i].interval < 0)
        invokes_[i].cancelled = true;
      else
        invokes_[i].due += std::max(invokes_[i].interval, clock_.deltaTime());
      Runtime::current().Guard(owner, op->name.c_str(), [&] { op->call(*owner, Value{}); });
    }
  }
  std::erase_if(invokes_, [](const InvokeEntry& e) { return e.cancelled; });
}

void Scheduler::Compact() {
  if (stoppedCount_ == 0) return;
  for (auto& r : routines_)
    if (r.stopped && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
  std::erase_if(routines_, [](const RoutineEntry& r) { return r.stopped; });
  stoppedCount_ = 0;
}

// Keeps a pointer to op, which must outlive the entry; a negative delay counts as 0.
void Scheduler::Invoke(Behaviour& owner, const OpInfo& op, double delay, double interval) {
  invokes_.push_back({Ref<Behaviour>(&owner), &owner, &op, clock_.time() + std::max(0.0, delay), interval, false});
}

// A null op cancels every pending call of the owner. Entries are only marked, since a callback may
// cancel while Step is walking the list.
void Scheduler::CancelInvoke(const Behaviour& owner, const std::string* op) {
  for (auto& e : invokes_)
    if (e.ownerPtr == &owner && e.owner.get() == &owner && (!op || e.op->name == *op)) e.cancelled = true;
}

bool Scheduler::IsInvoking(const Behaviour& owner, const std::string& op) const {
  return std::any_of(invokes_.begin(), invokes_.end(), [&](const InvokeEntry& e) {
    return !e.cancelled && e.ownerPtr == &owner && e.owner.get() == &owner && e.op->name == op;
  });
}

}  // namespace host
