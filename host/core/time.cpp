/*
 * Turns one real-time delta per frame into game time and real time, and serves both to behaviours
 * and routines through the current runtime's clock. BeginFrame must come first: it moves the game
 * time that NextFixedStep then catches up to, one step per call until it returns false. In
 * between, deltaTime() reads as the step length.
 */
#include "host/core/time.h"

#include <algorithm>

#include "host/core/runtime.h"

namespace host {

double SystemTimeSource::Advance() {
  auto now = std::chrono::steady_clock::now();
  if (!started_) {
    started_ = true;
    last_ = now;
    return 0.0;
  }
  double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  return dt;
}

void Clock::BeginFrame(double realDelta, bool gameTimeHeld) {
  ++frameCount_;
  unscaledDeltaTime_ = realDelta;
  realTime_ += realDelta;
  // The cap comes before the scale: a 1 s hitch at scale 2 advances game time by 0.333 * 2 = 0.666
  // s.
  deltaTime_ = gameTimeHeld ? 0.0 : std::min(realDelta, kMaximumDeltaTime) * timeScale_;
  time_ += deltaTime_;
}

// At game time 0.05, steps end at 0.02 and 0.04; 0.06 is refused and the remaining 0.01 s carries
// over. The 1e-9 keeps rounding from delaying a step that is exactly due.
bool Clock::NextFixedStep() {
  // Fixed steps catch game time up in 0.02 s increments; none run at time scale 0.
  if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-9) {
    inFixedStep_ = false;
    return false;
  }
  fixedTime_ += fixedDeltaTime_;
  inFixedStep_ = true;
  return true;
}

float Time::time() { return static_cast<float>(Runtime::current().clock().time()); }
float Time::deltaTime() { return static_cast<float>(Runtime::current().clock().deltaTime()); }
float Time::unscaledDeltaTime() { return static_cast<float>(Runtime::current().clock().unscaledDeltaTime()); }
float Time::unscaledTime() { return static_cast<float>(Runtime::current().clock().unscaledTime()); }
float Time::realtimeSinceStartup() { return static_cast<float>(Runtime::current().clock().realtimeSinceStartup()); }
float Time::fixedDeltaTime() { return static_cast<float>(Runtime::current().clock().fixedDeltaTime()); }
float Time::timeScale() { return static_cast<float>(Runtime::current().clock().timeScale()); }
void Time::SetTimeScale(float scale) { Runtime::current().clock().SetTimeScale(scale); }
int Time::frameCount() { return static_cast<int>(Runtime::current().clock().frameCount()); }

double RoutineGameTime() { return Runtime::current().clock().time(); }
double RoutineRealTime() { return Runtime::current().clock().realtimeSinceStartup(); }
uint64_t RoutineFrame() { return Runtime::current().clock().frameCount(); }

}  // namespace host
