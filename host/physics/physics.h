#pragma once
// Physics: the game's queries on the current engine's physics world. Results go into
// caller-owned objects and buffers; no query allocates once its buffer has grown.
#include <limits>
#include <span>
#include <vector>

#include "host/core/math.h"

namespace host {

class Collider;
class Rigidbody;
class Transform;

enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  Vector3 point;       // world space
  Vector3 normal;      // surface normal at the point
  float distance = 0;  // from the ray origin, units
  Transform* transform() const;
  Rigidbody* rigidbody() const;
};

struct Physics {
  static constexpr float Infinity = std::numeric_limits<float>::infinity();
  static constexpr int IgnoreRaycastLayer = 1 << 2;
  static constexpr int AllLayers = ~0;
  static constexpr int DefaultRaycastLayers = ~IgnoreRaycastLayer;

  // First collider along the ray within maxDistance. Colliders the ray starts inside are not
  // hit. Triggers count unless queriesHitTriggers is off or the query says Ignore.
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance = Infinity,
                      int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same ray, passing through the colliders in `ignore` (the caster's own shapes, say).
  static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      std::span<const Collider* const> ignore, int layerMask = DefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Several rays from one origin (a sensor's sight lines), each answered exactly as Raycast
  // answers it, with the colliders near the origin gathered once for all of them. hits[i] gets
  // ray i's first hit, or a null collider when it hits nothing; `hits` must be at least as long
  // as `directions`. Returns the number of rays that hit.
  static int RaycastFan(const Vector3& origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                        float maxDistance, int layerMask = DefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  static bool Linecast(const Vector3& start, const Vector3& end, RaycastHit& hit, int layerMask = DefaultRaycastLayers,
                       QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Every collider touching the sphere, in creation order, into `results` (cleared first).
  // Triggers are included by default. Returns the count.
  static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                           int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // The same, with the world position of each collider's transform in `positions` (positions[i]
  // is results[i]->transform().position() as it is now), for a caller that looks toward what it
  // found: the query has them at hand, where reading each transform costs a trip to memory.
  static int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                           std::vector<Vector3>& positions, int layerMask = AllLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Whether any collider touches the sphere: OverlapSphere's answer is not empty (same tests,
  // same filters), found without gathering or ordering the rest.
  static bool CheckSphere(const Vector3& center, float radius, int layerMask = AllLayers,
                          QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
  // Contacts and triggers between the two colliders stop (or start again).
  static void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
  static bool GetIgnoreCollision(const Collider& a, const Collider& b);

  static Vector3 gravity();  // units/s², default (0, -9.81, 0)
  static void SetGravity(const Vector3& g);
  static bool queriesHitTriggers();
  static void SetQueriesHitTriggers(bool hit);
};

}  // namespace host
