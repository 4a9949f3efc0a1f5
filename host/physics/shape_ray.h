#pragma once
// Internal to host/physics: exact ray tests against the backend's primitive shapes, answering
// as Bullet's ray test of one shape does. That test sweeps a point against the shape's support
// mapping with the margin included, so the box it sees is the full box (its inner box grown by
// the margin on every axis, sharp corners and edges), unlike the contact test's rounded one;
// spheres and capsules are their exact surfaces. Bullet stops its sweep within 0.01 units of
// the surface, so its distances are up to that much shorter than these (and a ray grazing a
// shape closer than that counts as a hit there and a miss here).
#include <btBulletCollisionCommon.h>

#include <span>

#include "host/physics/shape_distance.h"

namespace host {

struct RayEntry {
  btScalar distance = 0;  // along the ray, units
  btVector3 normal;       // world space, unit length
};

// Where a ray from `from` along the unit vector `dir` first enters the shape, if it does at a
// distance in (minDistance, maxDistance]. A ray that starts inside the shape, or on its
// surface, never enters it. Unknown for shapes other than box, sphere and capsule.
Touch RayEnters(const QueryShape& shape, const btVector3& from, const btVector3& dir, btScalar minDistance,
                btScalar maxDistance, RayEntry& entry);

// A shape that a fan of rays from one origin may meet: its broadphase box (for the slab test)
// and the sphere around that box, placed relative to the fan's origin, so each ray drops most
// candidates with a cross product before any slab test. The sphere is grown a little, so
// rounding never drops a shape a ray touches.
struct RayCandidate {
  const QueryShape* shape = nullptr;
  btVector3 bounds[2];
  btVector3 center;  // of the box, less the fan's origin
  btScalar radius = 0;
  RayCandidate() = default;
  RayCandidate(const QueryShape& s, const btVector3& origin);
  // Whether the ray from the fan's origin along the unit vector `dir` may touch the sphere
  // within `length` units (false only where it surely does not).
  bool MayMeet(const btVector3& dir, btScalar length) const {
    const btScalar along = center.dot(dir);
    if (along + radius < 0 || along - radius > length) return false;  // behind the origin, or beyond the ray's end
    return center.cross(dir).length2() <= radius * radius;
  }
};

// The cone around a fan's directions that holds them all, so a fan leaves out once the shapes
// that lie wholly outside it (behind the sensor, say) instead of meeting them on every ray.
// Fans spread over more than a half space are left unbounded: the cone would hold everything.
struct DirectionCone {
  btVector3 axis{0, 0, 0};
  btScalar cosHalf = -1, sinHalf = 0;  // of its half angle
  bool bounded = false;
  // From unit directions; zero vectors (no direction) are passed over.
  void Fit(std::span<const btVector3> dirs);
  // Whether a ray along some direction inside the cone may touch the sphere (centre relative
  // to the apex).
  bool MayHold(const btVector3& center, btScalar radius) const;
};

}  // namespace host
