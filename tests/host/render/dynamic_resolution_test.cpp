#include "host/render/dynamic_resolution.h"

#include <gtest/gtest.h>

#include <limits>

namespace host {
namespace {

// A frame whose pixels cost `pixelMs` at full resolution and whose other work costs `fixedMs`,
// drawn at the governor's scale (the stretch over the screen costing `stretchMs` below full).
struct Device {
  double pixelMs, fixedMs, stretchMs = 0;
  double FrameAt(float scale) const { return fixedMs + pixelMs * scale * scale + (scale < 1 ? stretchMs : 0); }
};

// Runs `frames` frames on a device; the scale after them.
float Play(DynamicResolution& d, const Device& device, int frames) {
  for (int i = 0; i < frames; ++i) d.Observe(device.FrameAt(d.scale()));
  return d.scale();
}

class DynamicResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override { d.SetRange(0.7f, 1.0f); }
  DynamicResolution d;
};

TEST_F(DynamicResolutionTest, FramesWithinTheBudgetKeepTheFullResolution) {
  EXPECT_FLOAT_EQ(Play(d, {20, 5}, 600), 1.0f);
}

TEST_F(DynamicResolutionTest, LongFramesLowerTheScaleUntilTheFrameFitsAndItHolds) {
  // 40 ms a frame at full resolution: 25 fps.
  const Device slow{32, 8, 3};
  const float settled = Play(d, slow, 240);
  EXPECT_LT(settled, DynamicResolution::kHighestBelowFull + 1e-4f);
  EXPECT_GE(settled, 0.7f);
  EXPECT_LT(slow.FrameAt(settled), DynamicResolution::kBudgetMs);
  // Settled: it does not swing back and forth.
  EXPECT_FLOAT_EQ(Play(d, slow, 600), settled);
}

TEST_F(DynamicResolutionTest, NeverBelowTheLowestAndBackToFullOnceFramesAreQuick) {
  EXPECT_FLOAT_EQ(Play(d, {200, 20}, 600), 0.7f);
  EXPECT_FLOAT_EQ(Play(d, {10, 2}, 600), 1.0f);
}

TEST_F(DynamicResolutionTest, OneLongFrameInAWindowChangesNothing) {
  // A level loading or a shader built for the first time: one frame of half a second.
  for (int i = 0; i < 120; ++i) d.Observe(i % DynamicResolution::kWindow == 3 ? 500.0 : 12.0);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
}

TEST_F(DynamicResolutionTest, BadTimesAreIgnored) {
  for (double t : {-1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    for (int i = 0; i < 60; ++i) d.Observe(t);
  EXPECT_FLOAT_EQ(d.scale(), 1.0f);
}

TEST_F(DynamicResolutionTest, ANewRangeStartsFromItsTopAndAFixedRangeNeverMoves) {
  Play(d, {60, 10}, 240);
  ASSERT_LT(d.scale(), 1.0f);
  d.SetRange(0.6f, 0.85f);  // the player picks a lower quality level
  EXPECT_FLOAT_EQ(d.scale(), 0.85f);
  d.SetRange(0.5f, 0.5f);
  EXPECT_FLOAT_EQ(Play(d, {200, 20}, 240), 0.5f);
  // The same range again (every frame sets it) keeps the scale reached.
  d.SetRange(0.7f, 1.0f);
  Play(d, {60, 10}, 240);
  const float reached = d.scale();
  d.SetRange(0.7f, 1.0f);
  EXPECT_FLOAT_EQ(d.scale(), reached);
}

}  // namespace
}  // namespace host
