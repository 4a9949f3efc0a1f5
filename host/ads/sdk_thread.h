#pragma once
// SdkThread: the mobile ad SDK's own thread. Like the real SDK, notifications configured to
// report on the SDK thread run their handlers here, never on the main thread; handlers hand
// their work over with MainThreadExecutor::ExecuteInUpdate.
//
// The network queues reports during its frame hook and then runs them with RunQueued(), which
// waits until the SDK thread has delivered them all. So every run is repeatable: a report
// raised in frame N reaches its handler during frame N on the SDK thread, and work that the
// handler hands over runs in the main-thread queue of frame N+1.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace host {
class Engine;
}

namespace host::ads {

class SdkThread {
 public:
  explicit SdkThread(Engine& engine) : engine_(engine) {}
  ~SdkThread();
  SdkThread(const SdkThread&) = delete;
  SdkThread& operator=(const SdkThread&) = delete;

  // Main thread: queue a report for the next RunQueued.
  void Queue(std::function<void()> report);
  bool hasQueued() const { return !queued_.empty(); }
  // Main thread: deliver every queued report on the SDK thread, in order, and wait for them.
  void RunQueued();

  // The engine whose SDK thread is running the caller, or null when the caller is not on an
  // SDK thread.
  static Engine* CurrentEngine();
  static bool OnSdkThread() { return CurrentEngine() != nullptr; }
  std::thread::id id() const { return thread_.get_id(); }

 private:
  void Loop();

  Engine& engine_;
  std::vector<std::function<void()>> queued_;  // main thread only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<std::function<void()>> batch_;  // guarded by mutex_
  bool busy_ = false;                         // guarded by mutex_
  bool stop_ = false;                         // guarded by mutex_
  std::thread thread_;
};

}  // namespace host::ads
