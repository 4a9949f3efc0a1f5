#pragma once
// Internal to host/physics: exact ray tests against the backend's primitive shapes, answering
// as Bullet's ray test of one shape does. That test sweeps a point against the shape's support
// mapping with the margin included, so the box it sees is the full box (its inner box grown by
// the margin on every axis, sharp corners and edges), unlike the contact test's rounded one;
// spheres and capsules are their exact surfaces. Bullet stops its sweep within 0.01 units of
// the surface, so its distances are up to that much shorter than these (and a ray grazing a
// shape closer than that counts as a hit there and a miss here).
#include <btBulletCollisionCommon.h>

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

}  // namespace host
