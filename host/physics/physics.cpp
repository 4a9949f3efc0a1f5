/*
 * The static entry point for physics queries and global physics settings. Each call looks up the
 * current world afresh and forwards to it, so no state is kept here and settings live in that
 * world. Calls throw when there is no world, unlike colliders and controllers, which carry on
 * without one. The work done here is small: checking the fan's buffers, turning a segment into a
 * ray, and resolving a hit's collider to its transform or body.
 */
#include "host/physics/physics.h"

#include <stdexcept>

#include "host/physics/collider.h"
#include "host/physics/physics_world.h"

namespace host {

namespace {
// Throws instead of returning null, so callers can use the reference unchecked and a missing world
// is not mistaken for a ray that met nothing.
PhysicsWorld& World() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) throw std::logic_error("the engine has no physics world");
  return *w;
}
}  // namespace

// A record without a collider gives null here. Otherwise the pointer is followed at call time, so
// the collider must still be alive.
Transform* RaycastHit::transform() const { return collider ? &collider->transform() : nullptr; }
// The body is searched for on each call, so it reflects the hierarchy now, not at the time of the
// hit.
Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction triggers) {
  // The world needs a record to fill; this overload drops it and keeps only the yes or no.
  RaycastHit hit;
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::span<const Collider* const> ignore, int layerMask, QueryTriggerInteraction triggers) {
  return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers, ignore);
}

int Physics::RaycastFan(const Vector3& origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  // Checked before any ray is cast, so a failed call leaves the records untouched. Spare records
  // are fine: 8 directions accept 10 records but not 6.
  if (hits.size() < directions.size()) throw std::invalid_argument("RaycastFan: fewer hit records than rays");
  return World().RaycastFan(origin, directions, hits, maxDistance, layerMask, triggers);
}

bool Physics::Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction triggers) {
  Vector3 d = end - start;
  // The segment's length becomes the distance limit: from (0, 0, 0) to (3, 0, 4) the ray stops at
  // 5 units. The direction goes in unnormalised, so this relies on Raycast measuring the limit in
  // world units, not in multiples of the direction.
  return World().Raycast(start, d, hit, d.magnitude(), layerMask, triggers);
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                           QueryTriggerInteraction triggers) {
  return World().OverlapSphere(center, radius, results, layerMask, triggers);
}

int Physics::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                           std::vector<Vector3>& positions, int layerMask, QueryTriggerInteraction triggers) {
  return World().OverlapSphere(center, radius, results, positions, layerMask, triggers);
}

bool Physics::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  return World().CheckSphere(center, radius, layerMask, triggers);
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) { World().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) { return World().GetIgnoreCollision(a, b); }
Vector3 Physics::gravity() { return World().gravity(); }
// CharacterController::SimpleMove reads the y component on every call, so a change alters its fall
// from the next call on.
void Physics::SetGravity(const Vector3& g) { World().SetGravity(g); }
bool Physics::queriesHitTriggers() { return World().queriesHitTriggers; }
void Physics::SetQueriesHitTriggers(bool hit) { World().queriesHitTriggers = hit; }

}  // namespace host
