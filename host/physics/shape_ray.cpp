#include "host/physics/shape_ray.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Direction components smaller than this are taken as parallel to a box's faces.
constexpr btScalar kParallel = 1e-12;

// Nearest root of |o + t d|^2 = r^2 with t > 0, for an origin outside the sphere (c > 0).
bool SphereEntry(const btVector3& o, const btVector3& d, btScalar r, btScalar& t) {
  const btScalar b = o.dot(d);
  const btScalar c = o.length2() - r * r;
  if (c <= 0 || b >= 0) return false;  // inside, or heading away
  const btScalar disc = b * b - c;
  if (disc < 0) return false;
  t = -b - std::sqrt(disc);
  return t > 0;
}

Touch BoxEntry(const QueryShape& s, const btVector3& from, const btVector3& dir, btScalar minDistance,
               btScalar maxDistance, RayEntry& entry) {
  const btVector3 half = s.dims + btVector3(s.margin, s.margin, s.margin);
  const btMatrix3x3& basis = s.placement.getBasis();
  const btVector3 o = s.placement.invXform(from);
  const btVector3 d = dir * basis;  // the direction in the box's frame
  btScalar enter = -BT_LARGE_FLOAT, leave = BT_LARGE_FLOAT;
  int axis = -1;
  bool inside = true;
  for (int k = 0; k < 3; ++k) {
    if (std::fabs(o[k]) > half[k]) inside = false;
    if (std::fabs(d[k]) < kParallel) {
      if (std::fabs(o[k]) > half[k]) return Touch::No;  // parallel to this slab and outside it
      continue;
    }
    const btScalar inv = 1 / d[k];
    btScalar t0 = (-half[k] - o[k]) * inv, t1 = (half[k] - o[k]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) enter = t0, axis = k;
    leave = std::min(leave, t1);
  }
  if (inside || axis < 0 || enter > leave || !(enter > minDistance) || enter > maxDistance) return Touch::No;
  btVector3 n(0, 0, 0);
  n[axis] = d[axis] > 0 ? -1 : 1;
  entry.distance = enter;
  entry.normal = basis * n;
  return Touch::Yes;
}

Touch SphereShapeEntry(const QueryShape& s, const btVector3& from, const btVector3& dir, btScalar minDistance,
                       btScalar maxDistance, RayEntry& entry) {
  const btVector3 o = from - s.placement.getOrigin();
  btScalar t;
  if (!SphereEntry(o, dir, s.margin, t) || !(t > minDistance) || t > maxDistance) return Touch::No;
  entry.distance = t;
  entry.normal = (o + dir * t).normalized();
  return Touch::Yes;
}

Touch CapsuleEntry(const QueryShape& s, const btVector3& from, const btVector3& dir, btScalar minDistance,
                   btScalar maxDistance, RayEntry& entry) {
  const btScalar r = s.margin, h = s.dims.y();
  const int up = s.up;
  const btMatrix3x3& basis = s.placement.getBasis();
  const btVector3 o = s.placement.invXform(from);
  const btVector3 d = dir * basis;
  btVector3 onAxis(0, 0, 0);
  onAxis[up] = std::clamp(o[up], -h, h);
  if ((o - onAxis).length2() <= r * r) return Touch::No;  // starts inside
  btScalar best = BT_LARGE_FLOAT;
  btVector3 centre(0, 0, 0);  // of the part entered: the axis point the normal leaves from
  // The side: the infinite cylinder around the axis, entered between the end caps.
  btVector3 oa = o, da = d;
  oa[up] = 0, da[up] = 0;
  const btScalar a = da.length2();
  if (a > kParallel) {
    const btScalar b = oa.dot(da), c = oa.length2() - r * r;
    const btScalar disc = b * b - a * c;
    if (c > 0 && b < 0 && disc >= 0) {
      const btScalar t = (-b - std::sqrt(disc)) / a;
      const btScalar along = o[up] + d[up] * t;
      if (t > 0 && std::fabs(along) <= h) {
        best = t;
        centre[up] = along;
      }
    }
  }
  // The two end spheres.
  for (const btScalar end : {h, -h}) {
    btVector3 c(0, 0, 0);
    c[up] = end;
    btScalar t;
    if (SphereEntry(o - c, d, r, t) && t < best) {
      best = t;
      centre = c;
    }
  }
  if (best == BT_LARGE_FLOAT || !(best > minDistance) || best > maxDistance) return Touch::No;
  entry.distance = best;
  entry.normal = basis * (o + d * best - centre).normalized();
  return Touch::Yes;
}

}  // namespace

Touch RayEnters(const QueryShape& s, const btVector3& from, const btVector3& dir, btScalar minDistance,
                btScalar maxDistance, RayEntry& entry) {
  switch (s.kind) {
    case BOX_SHAPE_PROXYTYPE:
      return BoxEntry(s, from, dir, minDistance, maxDistance, entry);
    case SPHERE_SHAPE_PROXYTYPE:
      return SphereShapeEntry(s, from, dir, minDistance, maxDistance, entry);
    case CAPSULE_SHAPE_PROXYTYPE:
      return CapsuleEntry(s, from, dir, minDistance, maxDistance, entry);
    default:
      return Touch::Unknown;
  }
}

namespace {
// Room added to a candidate's sphere and taken off a cone's cosine, well above the rounding of
// the products that decide them, so a culled shape is one no ray of the fan can touch.
constexpr btScalar kSphereGrowth = 1e-4;  // of the radius, and as much again in units
constexpr btScalar kConeSlack = 1e-5;
}  // namespace

RayCandidate::RayCandidate(const QueryShape& s, const btVector3& origin)
    : shape(&s), bounds{s.min, s.max}, center((s.min + s.max) * 0.5 - origin) {
  const btScalar r = (s.max - s.min).length() * 0.5;
  radius = r * (1 + kSphereGrowth) + kSphereGrowth;
}

void DirectionCone::Fit(std::span<const btVector3> dirs) {
  bounded = false;
  btVector3 sum(0, 0, 0);
  int count = 0;
  for (const btVector3& d : dirs)
    if (d.length2() > 0) sum += d, ++count;
  const btScalar length = sum.length();
  // Directions that nearly cancel have no axis worth the name.
  if (count == 0 || !(length > 0.1 * count)) return;
  axis = sum / length;
  btScalar least = 1;
  for (const btVector3& d : dirs)
    if (d.length2() > 0) least = std::min(least, axis.dot(d));
  cosHalf = least - kConeSlack;
  // Wider than a half space: everything in front of the origin may be met; not worth a test.
  if (!(cosHalf > 0.05)) return;
  sinHalf = std::sqrt(std::max<btScalar>(0, 1 - cosHalf * cosHalf));
  bounded = true;
}

bool DirectionCone::MayHold(const btVector3& center, btScalar radius) const {
  if (!bounded) return true;
  const btScalar distance = center.length();
  if (distance <= radius) return true;  // the apex is inside the sphere
  // The sphere spans the angle asin(radius / distance) around its centre's direction; it may
  // meet the cone when its centre is within that angle of the cone's half angle (both at most a
  // right angle, so the sum's cosine decides).
  const btScalar sinSpan = radius / distance, cosSpan = std::sqrt(1 - sinSpan * sinSpan);
  const btScalar cosReach = cosHalf * cosSpan - sinHalf * sinSpan;
  return axis.dot(center) / distance >= cosReach - kConeSlack;
}

}  // namespace host
