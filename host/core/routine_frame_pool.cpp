#include "host/core/routine_frame_pool.h"

#include <new>

namespace host {

namespace {

// Frames are grouped in 64-byte classes up to 2 KiB; larger ones go straight to the heap.
constexpr std::size_t kGranule = 64;
constexpr std::size_t kClasses = 32;
// Frames made at once when a class has none free.
constexpr std::size_t kSlabFrames = 16;

struct FreeBlock {
  FreeBlock* next;
};

// Per thread, so a routine made on another thread (tests, tools) never races the main one.
// A trivial type on purpose: no destructor runs at exit, so a frame released during static
// destruction still finds its list (the recycled blocks are simply left to the process's end).
struct Pool {
  FreeBlock* heads[kClasses];
};
thread_local Pool pool = {};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // let the sanitizer see every frame's life
#else
constexpr bool kPooled = true;
#endif

std::size_t ClassOf(std::size_t bytes) { return (bytes + kGranule - 1) / kGranule - 1; }

}  // namespace

void* RoutineFramePool::Allocate(std::size_t bytes) {
  std::size_t c = ClassOf(bytes);
  if (!kPooled || c >= kClasses) return ::operator new(bytes);
  if (!pool.heads[c]) {
    // Grown a slab at a time: the number of live routines wanders, and each new peak would
    // otherwise cost an allocation in the middle of a steady game.
    auto* slab = static_cast<unsigned char*>(::operator new(kSlabFrames*(c + 1) * kGranule));
    for (std::size_t i = 0; i < kSlabFrames; ++i) {
      auto* b = reinterpret_cast<FreeBlock*>(slab + i * (c + 1) * kGranule);
      b->next = pool.heads[c];
      pool.heads[c] = b;
    }
  }
  FreeBlock* b = pool.heads[c];
  pool.heads[c] = b->next;
  return b;
}

void RoutineFramePool::Release(void* frame, std::size_t bytes) noexcept {
  std::size_t c = ClassOf(bytes);
  if (!kPooled || c >= kClasses) {
    ::operator delete(frame);
    return;
  }
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = pool.heads[c];
  pool.heads[c] = b;
}

}  // namespace host
