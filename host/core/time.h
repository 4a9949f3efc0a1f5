#pragma once
// Game and real clocks. Game time follows the time scale; real time does not. A frame's delta
// is capped at maximumDeltaTime, which also bounds the fixed steps per frame.
#include <chrono>
#include <cstdint>

namespace host {

// Where real time comes from: a virtual clock (headless, repeatable) or the system clock.
class TimeSource {
 public:
  virtual ~TimeSource() = default;
  // Real seconds elapsed since the previous call (the first call gives the first frame's).
  virtual double Advance() = 0;
};

class VirtualTimeSource : public TimeSource {
 public:
  explicit VirtualTimeSource(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double Advance() override { return frame_; }
  void SetFrameSeconds(double s) { frame_ = s; }
  double frameSeconds() const { return frame_; }

 private:
  double frame_;
};

class SystemTimeSource : public TimeSource {
 public:
  double Advance() override;

 private:
  bool started_ = false;
  std::chrono::steady_clock::time_point last_;
};

class Clock {
 public:
  static constexpr double kFixedDeltaTime = 0.02;     // seconds of game time per fixed step
  static constexpr double kMaximumDeltaTime = 0.333;  // seconds

  // Begins a frame: reads real time and advances both clocks. While the application is paused
  // (`gameTimeHeld`) only real time moves: deltaTime is 0 and no fixed step falls due; the time
  // scale the game set is left as it is.
  void BeginFrame(double realDelta, bool gameTimeHeld = false);
  // Fixed steps due this frame; each call to NextFixedStep consumes one.
  bool NextFixedStep();

  double time() const { return time_; }
  double unscaledTime() const { return realTime_; }
  double realtimeSinceStartup() const { return realTime_; }
  double deltaTime() const { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double fixedDeltaTime() const { return fixedDeltaTime_; }
  double fixedTime() const { return fixedTime_; }
  double timeScale() const { return timeScale_; }
  void SetTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  uint64_t frameCount() const { return frameCount_; }
  bool inFixedStep() const { return inFixedStep_; }
  void EndFixedSteps() { inFixedStep_ = false; }

 private:
  double time_ = 0;
  double realTime_ = 0;
  double deltaTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double fixedDeltaTime_ = kFixedDeltaTime;
  double fixedTime_ = 0;
  double timeScale_ = 1;
  uint64_t frameCount_ = 0;
  bool inFixedStep_ = false;
};

// The current engine's clock, as behaviours read it. Seconds throughout.
struct Time {
  static float time();
  static float deltaTime();
  static float unscaledDeltaTime();
  static float unscaledTime();
  static float realtimeSinceStartup();
  static float fixedDeltaTime();
  static float timeScale();
  static void SetTimeScale(float scale);
  static int frameCount();
};

}  // namespace host
