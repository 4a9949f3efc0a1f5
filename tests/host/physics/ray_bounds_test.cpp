// The bounds a fan of rays culls its candidates with: a box a ray touches is never dropped,
// however it is grazed (its corners lie on the sphere around it), and boxes plainly out of
// reach are.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "host/physics/shape_ray.h"

namespace physics_test {
namespace {

// Where a ray from `from` along `dir` first touches the box [mn, mx] (slab test in double
// precision, touching faces, edges and corners counting), or a negative value when it misses.
double TouchesAt(const btVector3& from, const btVector3& dir, const btVector3& mn, const btVector3& mx) {
  double enter = 0, leave = 1e30;
  for (int k = 0; k < 3; ++k) {
    const double o = from[k], d = dir[k], lo = mn[k], hi = mx[k];
    if (std::fabs(d) < 1e-15) {
      if (o < lo || o > hi) return -1;
      continue;
    }
    double t0 = (lo - o) / d, t1 = (hi - o) / d;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
  }
  return enter <= leave ? enter : -1;
}

host::QueryShape Box(const btVector3& mn, const btVector3& mx) {
  host::QueryShape s;
  s.min = mn;
  s.max = mx;
  return s;
}

btVector3 Unit(std::mt19937& rng, float flat = 1) {
  std::uniform_real_distribution<float> u(-1, 1);
  return btVector3(u(rng), u(rng) * flat, u(rng)).normalized();
}

TEST(RayBoundsTest, ARayKeepsEveryBoxItTouchesEvenAtCornersAndAtItsVeryEnd) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> pos(-15, 15), size(0.01f, 4), scale(0.2f, 60);
  int touched = 0, culled = 0;
  for (int i = 0; i < 20000; ++i) {
    const btVector3 from(pos(rng), pos(rng) * 0.2f, pos(rng));
    const btVector3 mn(pos(rng), pos(rng) * 0.2f, pos(rng));
    const btVector3 mx = mn + btVector3(size(rng), size(rng), size(rng));
    btVector3 dir;
    btScalar length = 12;
    switch (i % 4) {
      case 0:  // anywhere
        dir = Unit(rng);
        break;
      case 1: {  // at a corner, the ray ending on it or just short of it
        const btVector3 corner(i & 4 ? mx.x() : mn.x(), i & 8 ? mx.y() : mn.y(), i & 16 ? mx.z() : mn.z());
        dir = (corner - from).normalized();
        length = (corner - from).length() * (i & 32 ? 1.0f : 0.999f);
        break;
      }
      case 2: {  // along an edge's line, grazing the box
        const btVector3 a(mn.x(), mn.y(), mn.z()), b(mn.x(), mn.y(), mx.z());
        dir = (a + (b - a) * (i & 4 ? 0.3f : 1.0f) - from).normalized();
        break;
      }
      default:  // far away, the box large
        dir = Unit(rng);
        length = scale(rng) * 10;
        break;
    }
    const host::QueryShape shape = Box(mn, mx);
    const host::RayCandidate c(shape, from);
    const double at = TouchesAt(from, dir, mn, mx);
    const bool touches = at >= 0 && at <= length * (1 - 1e-6);
    const bool kept = c.MayMeet(dir, length);
    if (touches) {
      ++touched;
      ASSERT_TRUE(kept) << "ray " << i << " touches its box at " << at << " of " << length;
    }
    culled += !kept;
  }
  EXPECT_GT(touched, 1500);
  EXPECT_GT(culled, 8000);  // most boxes are nowhere near a given ray
}

TEST(RayBoundsTest, AConeKeepsEveryBoxARayOfItsFanTouchesAndDropsThoseBehind) {
  std::mt19937 rng(12);
  std::uniform_real_distribution<float> pos(-12, 12), size(0.05f, 3), spread(0, 1.2f);
  std::vector<btVector3> dirs(12);
  int touched = 0, culled = 0;
  for (int f = 0; f < 3000; ++f) {
    const btVector3 heading = Unit(rng, 0.3f);
    const float s = spread(rng);
    for (btVector3& d : dirs) d = (heading + Unit(rng) * s).normalized();
    dirs[0] = btVector3(0, 0, 0);  // a ray with no direction takes no part
    host::DirectionCone cone;
    cone.Fit(dirs);
    for (int b = 0; b < 20; ++b) {
      btVector3 mn(pos(rng), pos(rng) * 0.2f, pos(rng));
      // Some boxes put a corner right on one of the rays.
      if (b % 4 == 0) mn = dirs[1 + static_cast<size_t>(b) % (dirs.size() - 1)] * (2 + std::fabs(pos(rng)));
      const btVector3 mx = mn + btVector3(size(rng), size(rng), size(rng));
      const host::QueryShape shape = Box(mn, mx);
      const host::RayCandidate c(shape, btVector3(0, 0, 0));
      bool touches = false;
      for (const btVector3& d : dirs) touches = touches || (d.length2() > 0 && TouchesAt({0, 0, 0}, d, mn, mx) >= 0);
      const bool kept = cone.MayHold(c.center, c.radius);
      if (touches) {
        ++touched;
        ASSERT_TRUE(kept) << "fan " << f << " box " << b << " spread " << s;
      }
      culled += !kept;
    }
  }
  EXPECT_GT(touched, 8000);
  EXPECT_GT(culled, 20000);

  // The sensor's case: a quarter turn wide, a box behind it is dropped, one ahead kept.
  dirs = {btVector3(1, 0, 0), btVector3(std::sqrt(0.5f), 0, std::sqrt(0.5f)),
          btVector3(0.9f, 0.1f, -0.3f).normalized()};
  host::DirectionCone sensor;
  sensor.Fit(dirs);
  EXPECT_TRUE(sensor.bounded);
  EXPECT_FALSE(sensor.MayHold(btVector3(-5, 0, 0), 1));
  EXPECT_FALSE(sensor.MayHold(btVector3(0, 0, -5), 1));
  EXPECT_TRUE(sensor.MayHold(btVector3(5, 0, 1), 1));
  EXPECT_TRUE(sensor.MayHold(btVector3(0.2f, 0, 0), 1));  // around the origin
  // Directions all round have no cone: everything may be met.
  dirs = {btVector3(1, 0, 0), btVector3(-1, 0, 0), btVector3(0, 0, 1)};
  sensor.Fit(dirs);
  EXPECT_FALSE(sensor.bounded);
  EXPECT_TRUE(sensor.MayHold(btVector3(0, 0, -5), 1));
}

}  // namespace
}  // namespace physics_test
