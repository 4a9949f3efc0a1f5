#pragma once
// DynamicResolution: holds the frame rate by drawing the 3-D view at a lower resolution while
// frames run long, and back up once they have room, as phone games do when the device is slow
// or hot. It watches the time each frame takes to build and draw (not the time spent waiting
// for the display), judges a window of frames by their median so one hitch (a level loading, a
// first shader build) moves nothing, and steps the render scale between the quality level's
// floor and its own scale. The interface is always drawn at the screen's full resolution.
#include <array>

namespace host {

class DynamicResolution {
 public:
  static constexpr float kStep = 0.05f;  // the scale moves in steps of this (of the screen's size)
  static constexpr int kWindow = 12;     // frames judged together
  // Below the full resolution the view is drawn apart and stretched over the screen, a pass of
  // its own (on a software rasteriser about a tenth of a frame): the scale never sits between
  // this and 1, where the pixels saved would not pay for it.
  static constexpr float kHighestBelowFull = 0.85f;

  // The frame's budget: 30 fps, the rate a phone game holds.
  static constexpr double kBudgetMs = 1000.0 / 30.0;
  // The scales allowed: the quality level's floor and its own scale (the starting point).
  // A new range starts again from its top.
  void SetRange(float lowest, float highest);
  // One frame's working time, milliseconds. The scale to draw the next frame at.
  float Observe(double frameMs);
  float scale() const { return scale_; }

 private:
  float Lower(double medianMs) const;
  float Raise(double medianMs) const;

  float lowest_ = 1, highest_ = 1, scale_ = 1;
  std::array<double, kWindow> window_{};
  int frames_ = 0;
};

}  // namespace host
