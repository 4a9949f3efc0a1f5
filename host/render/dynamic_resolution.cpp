#include "host/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// A window whose median frame is over kOver of the budget lowers the scale, aiming at kAim of it;
// a step up is taken when the frame is expected to stay under kAim (the expectation counts the
// whole frame as pixels, so it errs high). The gap between the two keeps the scale from swinging
// between two steps.
constexpr double kOver = 0.95, kAim = 0.8;

// The nearest step at or below `scale`.
float StepAtOrBelow(float scale) {
  return std::floor(scale / DynamicResolution::kStep + 1e-3f) * DynamicResolution::kStep;
}

}  // namespace

void DynamicResolution::SetRange(float lowest, float highest) {
  highest = std::clamp(highest, kStep, 1.0f);
  lowest = std::clamp(lowest, kStep, highest);
  if (lowest == lowest_ && highest == highest_) return;
  lowest_ = lowest;
  highest_ = highest;
  scale_ = highest;
  frames_ = 0;
}

float DynamicResolution::Observe(double frameMs) {
  if (!(frameMs >= 0) || !std::isfinite(frameMs)) return scale_;
  window_[static_cast<size_t>(frames_++)] = frameMs;
  if (frames_ < kWindow) return scale_;
  frames_ = 0;
  std::nth_element(window_.begin(), window_.begin() + kWindow / 2, window_.end());
  const double median = window_[kWindow / 2];
  if (median > kOver * kBudgetMs && scale_ > lowest_)
    scale_ = Lower(median);
  else if (scale_ < highest_)
    scale_ = Raise(median);
  return scale_;
}

float DynamicResolution::Lower(double medianMs) const {
  // The view's pixels cost by their number, the square of the scale: the scale that would bring
  // the frame to the aim if all of it were pixels. The rest of the frame does not shrink, so the
  // next window may step again.
  const float wanted = scale_ * static_cast<float>(std::sqrt(kAim * kBudgetMs / medianMs));
  float next = std::min(StepAtOrBelow(wanted), StepAtOrBelow(scale_ - kStep * 0.5f));
  if (scale_ >= 1.0f) next = std::min(next, kHighestBelowFull);
  return std::max(lowest_, next);
}

float DynamicResolution::Raise(double medianMs) const {
  float next = std::min(highest_, StepAtOrBelow(scale_ + kStep * 1.5f));
  if (highest_ >= 1.0f && next > kHighestBelowFull + kStep * 0.5f) next = 1.0f;
  const double expected = medianMs * (next * next) / (scale_ * scale_);
  return expected < kAim * kBudgetMs ? next : scale_;
}

}  // namespace host
