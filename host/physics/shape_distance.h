#pragma once
// Internal to host/physics: exact point and sphere tests against the backend's primitive
// shapes, answering as Bullet's own contact test does (its collision margins included, so a
// box's corners and edges are rounded by its margin as the contact test sees them). They read
// a flat copy of what they need of an object, so a query touches one small record per object.
#include <btBulletCollisionCommon.h>

#include <cstdint>

#include "host/core/math.h"

namespace host {

class Collider;

enum class Touch { No, Yes, Unknown };  // Unknown: not a primitive, ask Bullet's pair test

struct QueryShape {
  // The fields a query reads first share one cache line; the placement fills the next.
  int16_t bits = 0;       // the engine's layer and trigger copy (the object's user index 2)
  int16_t kind = 0;       // Bullet's shape type
  int16_t up = 1;         // capsule axis
  btScalar margin = 0;    // box: its margin; sphere, capsule: the radius
  btVector3 min, max;     // the broadphase box
  btVector3 dims;         // box: half extents less the margin; capsule: (radius, half height, 0)
  btTransform placement;  // the object's world transform
  btCollisionObject* object = nullptr;
  // The engine's collider and its creation serial, so a query's results come from this record
  // alone, without reading the backend object or the engine's entry (set by the world).
  Collider* collider = nullptr;
  uint64_t serial = 0;
  // Where the collider's transform is (its world position, as the transform gives it), for
  // callers that look toward what a query found without reading each transform.
  Vector3 position;
  // Copies the object's shape, placement, box and bits.
  void Read(btCollisionObject& o);
};

// Signed distance from a world point to the shape as the contact test sees it (negative
// inside); false for shapes other than box, sphere and capsule.
bool PointDistance(const QueryShape& shape, const btVector3& point, btScalar& distance);

// Whether a sphere touches the shape, as a contact test with a sphere of that radius decides.
Touch SphereTouches(const QueryShape& shape, const btVector3& center, btScalar radius);

}  // namespace host
