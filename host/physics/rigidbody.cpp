/*
 * Passes velocity, force and sleep requests on to the current physics world. With no current
 * world, velocities are kept in the pending fields instead, and forces and wake-ups have no
 * effect. Activation and removal can both make the world rebuild around the object, so that its
 * colliders gain or lose this body.
 */
#include "host/physics/rigidbody.h"

#include "host/core/game_object.h"
#include "host/core/type_registry.h"
#include "host/physics/physics_world.h"

namespace host {

Vector3 Rigidbody::velocity() const {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->BodyVelocity(*this) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->SetBodyVelocity(*this, v);
  else
    pendingVelocity_ = v;
}

Vector3 Rigidbody::angularVelocity() const {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w ? w->BodyAngularVelocity(*this) : pendingAngular_;
}

void Rigidbody::SetAngularVelocity(const Vector3& v) {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->SetBodyAngularVelocity(*this, v);
  else
    pendingAngular_ = v;
}

// Read from the transform, not from the world; a body that is not attached to an object gives
// zero.
Vector3 Rigidbody::position() const { return attached() ? transform().position() : Vector3::zero(); }

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddBodyForce(*this, force, mode);
}

// Without a world there is no step to wait for, so the transform is set at once; an unattached
// body is left as it is.
void Rigidbody::MovePosition(const Vector3& p) {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->MoveBody(*this, p);
  else if (attached())
    transform().SetPosition(p);
}

bool Rigidbody::IsSleeping() const {
  PhysicsWorld* w = PhysicsWorld::Current();
  return w && w->BodySleeping(*this);
}

void Rigidbody::WakeUp() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->WakeBody(*this);
}

// A negative bodyIndex_ means no collider entry carries the body yet; a body that has one skips
// the rebuild.
void Rigidbody::OnActiveChanged(bool active) {
  // Colliders that woke before this body did are moved onto it.
  if (active && bodyIndex_ < 0)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->RebuildAround(gameObject());
}

void Rigidbody::OnBeforeDestroy() {
  // Raised before the rebuild below, so the flag is already set while the world works on this
  // object.
  dying_ = true;
  if (gameObject().destroyRequested()) return;  // the whole object goes: its colliders leave anyway
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->RebuildAround(gameObject());
}

// The velocities are properties, not fields, so access through the registry takes the same
// world-or-pending path as the methods.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass)
      .Field("drag", &Rigidbody::drag)
      .Field("angularDrag", &Rigidbody::angularDrag)
      .Field("useGravity", &Rigidbody::useGravity)
      .Field("isKinematic", &Rigidbody::isKinematic)
      .Field("freezeRotation", &Rigidbody::freezeRotation)
      .Field("collisionDetectionMode", &Rigidbody::collisionDetectionMode)
      .Property<Vector3>("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
      .Property<Vector3>("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity)
      .OpFn("WakeUp", [](Rigidbody& r) { r.WakeUp(); });
}

}  // namespace host
