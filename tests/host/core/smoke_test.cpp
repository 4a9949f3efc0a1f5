/*
 * Steps a test world three times and checks the engine's frame count.
 */
#include <gtest/gtest.h>

#include "host/testing/world.h"

TEST(Smoke, WorldRunsFrames) {
  host::testing::World world;
  world.Step(3);
  EXPECT_EQ(world.engine().clock().frameCount(), 3u);
}
