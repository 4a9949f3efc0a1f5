#pragma once
// RoutineFramePool: recycles coroutine frames of routines. A game starts routines all the time
// (a shot, a pause at a waypoint, a sensor's half-second clearing); with recycled frames a
// steady-state frame starts them without touching the heap. Main-thread use, like routines.
#include <cstddef>

namespace host {

struct RoutineFramePool {
  static void* Allocate(std::size_t bytes);
  static void Release(void* frame, std::size_t bytes) noexcept;
};

}  // namespace host
