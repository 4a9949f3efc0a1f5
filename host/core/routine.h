#pragma once
// Routine: a timed sequence written as a C++20 coroutine on a behaviour.
//
//   host::Routine GameOver() {
//     co_await host::WaitForSecondsRealtime{2.0f};
//     ...
//   }
//   StartCoroutine(GameOver());
//
// A started routine runs at once up to its first suspension; the engine's scheduler resumes
// it between frames once its wait is over, at most once per frame.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "host/core/routine_frame_pool.h"

namespace host {

struct NextFrame {};
// Seconds of game time: holds while the time scale is 0.
struct WaitForSeconds {
  float seconds;
};
// Seconds of real time: runs whatever the time scale.
struct WaitForSecondsRealtime {
  float seconds;
};
struct WaitUntil {
  std::function<bool()> predicate;
};
struct WaitWhile {
  std::function<bool()> predicate;
};

enum class WaitKind : uint8_t { None, NextFrame, GameTime, RealTime, Until, While };

struct WaitState {
  WaitKind kind = WaitKind::None;
  uint64_t frame = 0;  // frame of suspension: a wait never ends in that same frame
  double until = 0;    // seconds on the game or real clock
  std::function<bool()> predicate;
};

// Clock readings for the awaiters; defined by the engine.
double RoutineGameTime();
double RoutineRealTime();
uint64_t RoutineFrame();

class Routine {
 public:
  struct promise_type {
    WaitState wait;
    std::exception_ptr error;

    // Frames are recycled (routine_frame_pool.h): starting a routine in steady state allocates nothing.
    static void* operator new(std::size_t bytes) { return RoutineFramePool::Allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept { RoutineFramePool::Release(frame, bytes); }

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    std::suspend_always await_transform(NextFrame) {
      Set(WaitKind::NextFrame, 0);
      return {};
    }
    std::suspend_always await_transform(WaitForSeconds w) {
      Set(WaitKind::GameTime, RoutineGameTime() + w.seconds);
      return {};
    }
    std::suspend_always await_transform(WaitForSecondsRealtime w) {
      Set(WaitKind::RealTime, RoutineRealTime() + w.seconds);
      return {};
    }
    std::suspend_always await_transform(WaitUntil w) {
      Set(WaitKind::Until, 0);
      wait.predicate = std::move(w.predicate);
      return {};
    }
    std::suspend_always await_transform(WaitWhile w) {
      Set(WaitKind::While, 0);
      wait.predicate = std::move(w.predicate);
      return {};
    }

   private:
    void Set(WaitKind kind, double until) {
      wait.kind = kind;
      wait.until = until;
      wait.frame = RoutineFrame();
    }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  Handle Release() { return std::exchange(handle_, {}); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  Handle handle_;
};

// Names a started routine, for StopCoroutine. Id 0 is "none".
struct Coroutine {
  uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
};

}  // namespace host
