#pragma once
// AsyncOperation: a scene load in progress. Polled by behaviours once a frame; main thread only.
#include <atomic>
#include <string>

namespace host {

class AsyncOperation {
 public:
  // 0 to 0.9 while the scene is read and built; it stays at 0.9 until activation is allowed,
  // then the scene switches at the start of a frame and progress becomes 1 with isDone.
  float progress() const { return progress_.load(); }
  bool isDone() const { return done_.load(); }
  // When false, a finished load waits at 0.9 and the current scene keeps running.
  bool allowSceneActivation = true;

  // Why the load did not happen ("" when it did, or is still running).
  const std::string& error() const { return error_; }
  bool failed() const { return !error_.empty(); }
  const std::string& sceneName() const { return sceneName_; }

 private:
  friend class SceneService;
  std::atomic<float> progress_{0.0f};
  std::atomic<bool> done_{false};
  std::string error_;
  std::string sceneName_;
};

}  // namespace host
