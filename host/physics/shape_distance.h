#pragma once
// Internal to host/physics: exact point and sphere tests against the backend's primitive
// shapes, answering as Bullet's own contact test does (its collision margins included, so a
// box's corners and edges are rounded by its margin as the contact test sees them).
#include <btBulletCollisionCommon.h>

namespace host {

enum class Touch { No, Yes, Unknown };  // Unknown: not a primitive, ask Bullet's pair test

// Signed distance from a world point to the shape as the contact test sees it (negative
// inside); false for shapes other than box, sphere and capsule.
bool PointDistance(const btCollisionObject& object, const btVector3& point, btScalar& distance);

// Whether a sphere touches the object, as a contact test with a sphere of that radius decides.
Touch SphereTouches(const btCollisionObject& object, const btVector3& center, btScalar radius);

}  // namespace host

namespace host {

// A shape seen from one ray origin, for a lower bound on where a ray from there can first meet
// it in Bullet's ray test. That test stops once the ray comes within a hundredth of a unit of
// the surface, so the bound is taken on the shape grown by kRaySlack: Bullet's hit is never
// nearer than the bound, and a ray that misses the grown shape never hits.
struct RayBound {
  enum class Kind { Frame, Sphere, Box } kind = Kind::Box;
  btMatrix3x3 toLocal;   // Frame: world directions into the shape's frame
  btVector3 from;        // Frame: the origin in the shape's frame; Sphere: origin less centre
  btVector3 half;        // Frame: half extents of a box holding the grown shape
  btScalar radius2 = 0;  // Sphere: grown radius, squared
  btVector3 bounds[2];   // the broadphase box (world space)
};
constexpr btScalar kRaySlack = 0.05;  // units

void MakeRayBound(const btCollisionObject& object, const btVector3& from, const btVector3& aabbMin,
                  const btVector3& aabbMax, RayBound& bound);
// The fraction of `ray` (end less origin) where it may first meet the shape, when that is at
// most `limit`; `boxEnter` is where it enters the broadphase box (the caller's first test).
bool RayEntry(const RayBound& bound, const btVector3& ray, btScalar boxEnter, btScalar limit, btScalar& fraction);

}  // namespace host
