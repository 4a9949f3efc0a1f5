#include "host/ads/sdk_thread.h"

#include <exception>
#include <string>

#include "host/core/log.h"

namespace host::ads {

namespace {
thread_local Engine* t_sdkEngine = nullptr;
}

Engine* SdkThread::CurrentEngine() { return t_sdkEngine; }

SdkThread::~SdkThread() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SdkThread::Queue(std::function<void()> report) { queued_.push_back(std::move(report)); }

void SdkThread::RunQueued() {
  if (queued_.empty()) return;
  if (!thread_.joinable()) thread_ = std::thread([this] { Loop(); });
  std::unique_lock lock(mutex_);
  batch_.swap(queued_);
  busy_ = true;
  wake_.notify_all();
  done_.wait(lock, [this] { return !busy_; });
  queued_.clear();
}

void SdkThread::Loop() {
  t_sdkEngine = &engine_;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || busy_; });
    if (stop_) return;
    std::vector<std::function<void()>> work;
    work.swap(batch_);
    lock.unlock();
    for (auto& report : work) {
      // A handler that throws must not take the SDK thread (and the game) down with it.
      try {
        report();
      } catch (const std::exception& e) {
        Debug::LogError(std::string("Exception in an ad notification handler on the SDK thread: ") + e.what());
      } catch (...) {
        Debug::LogError("Exception in an ad notification handler on the SDK thread: unknown exception");
      }
    }
    work.clear();  // handler copies die here, on the SDK thread, before the main thread resumes
    lock.lock();
    busy_ = false;
    done_.notify_all();
  }
}

}  // namespace host::ads
