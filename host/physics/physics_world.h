#pragma once
// PhysicsWorld: the engine service that mirrors colliders and bodies into Bullet, steps it at
// every fixed step, and delivers trigger and contact messages after the step. Game code uses
// the Physics facade and the components; this header holds no backend type.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/engine.h"
#include "host/physics/physics.h"
#include "host/physics/rigidbody.h"

namespace host {

class CharacterController;
class Collider;
class Rigidbody;

class PhysicsWorld : public Service {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  // The current engine's world, or null when it has none.
  static PhysicsWorld* Current();

  void OnFixedStep(double fixedSeconds) override;

  // Queries (see Physics).
  bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, int layerMask,
               QueryTriggerInteraction triggers, std::span<const Collider* const> ignore = {});
  int RaycastFan(const Vector3& origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                 float maxDistance, int layerMask, QueryTriggerInteraction triggers);
  int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                    QueryTriggerInteraction triggers);
  int OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                    std::vector<Vector3>& positions, int layerMask, QueryTriggerInteraction triggers);
  bool CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers);
  void IgnoreCollision(Collider& a, Collider& b, bool ignore);
  bool GetIgnoreCollision(const Collider& a, const Collider& b) const;
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers = true;

  // Component plumbing.
  void Add(Collider& collider);
  void Remove(Collider& collider);
  void Forget(Collider& collider);         // destroyed: drop its ignore entries
  void RebuildAround(GameObject& object);  // a Rigidbody came, went or changed kind
  int MoveController(CharacterController& controller, const Vector3& motion, bool& grounded);
  bool BoundsOf(const Collider& collider, Vector3& min, Vector3& max) const;
  // Rigidbody state (the body of a collider entry).
  bool HasBody(const Rigidbody& body) const;
  Vector3 BodyVelocity(const Rigidbody& body) const;
  void SetBodyVelocity(Rigidbody& body, const Vector3& v);
  Vector3 BodyAngularVelocity(const Rigidbody& body) const;
  void SetBodyAngularVelocity(Rigidbody& body, const Vector3& v);
  void AddBodyForce(Rigidbody& body, const Vector3& force, ForceMode mode);
  void MoveBody(Rigidbody& body, const Vector3& position);
  bool BodySleeping(const Rigidbody& body) const;
  void WakeBody(Rigidbody& body);
  // Brings backend placements up to date with the scene (done before every step and query).
  void SyncTransforms();

  // Counters for tests and benchmarks.
  int colliderCount() const;
  int64_t stepCount() const { return steps_; }
  // Backend placements rewritten because their transforms changed (a sync visits no others).
  int64_t placementUpdates() const;

  // The backend world, for benchmarks that compare against raw calls (a btDiscreteDynamicsWorld*).
  void* backendWorld() const;
  // The backend object of a collider (a btCollisionObject*), for the same benchmarks.
  void* backendObject(const Collider& collider) const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Vector3 gravity_{0, -9.81f, 0};
  int64_t steps_ = 0;
};

}  // namespace host
