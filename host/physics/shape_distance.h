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
