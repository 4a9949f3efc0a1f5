// Rigidbody state read from and written to the backend body that carries it (or kept on the
// component while it has none).
#include "host/physics/physics_world_impl.h"

namespace host {

namespace {
// Finds the backend body through the index that AddBody stores and Remove resets to -1 or corrects
// when entries move. The cast holds because only a carrier's index is stored there, and a
// carrier's object is a btRigidBody. Null means no collider carries the body at present.
btRigidBody* BodyOf(const PhysicsWorld::Impl& m, const Rigidbody& rb) {
  if (rb.bodyIndex_ < 0 || rb.bodyIndex_ >= static_cast<int>(m.entries.size())) return nullptr;
  return static_cast<btRigidBody*>(m.entries[static_cast<size_t>(rb.bodyIndex_)]->object3d.get());
}
}  // namespace

bool PhysicsWorld::HasBody(const Rigidbody& rb) const { return BodyOf(*impl_, rb) != nullptr; }

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  btRigidBody* b = BodyOf(*impl_, rb);
  return b ? FromBt(b->getLinearVelocity()) : rb.pendingVelocity_;
}

// The pending copy is written even while a body exists; AddBody starts a new body from it, and
// Remove overwrites it with the live velocity. A sleeping body is not integrated, hence the wake.
void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
  rb.pendingVelocity_ = v;
  if (btRigidBody* b = BodyOf(*impl_, rb)) {
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  }
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
  btRigidBody* b = BodyOf(*impl_, rb);
  return b ? FromBt(b->getAngularVelocity()) : rb.pendingAngular_;
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& v) {
  rb.pendingAngular_ = v;
  if (btRigidBody* b = BodyOf(*impl_, rb)) {
    b->setAngularVelocity(ToBt(v));
    b->activate(true);
  }
}

// Without a carried body the force is dropped, not kept for later as a velocity would be.
void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& force, ForceMode mode) {
  btRigidBody* b = BodyOf(*impl_, rb);
  if (!b || rb.isKinematic) return;
  btVector3 f = ToBt(force);
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      // Bullet divides a force by the mass, so multiplying by it first cancels that: with mass 4,
      // an acceleration of 3 is applied as a force of 12.
      b->applyCentralForce(f * (1.0 / b->getInvMass()));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + f);
      break;
  }
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3& position) {
  // The transform leads; the next sync carries the body there.
  if (rb.attached()) rb.transform().SetPosition(position);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  btRigidBody* b = BodyOf(*impl_, rb);
  return b && !b->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& rb) {
  if (btRigidBody* b = BodyOf(*impl_, rb)) b->activate(true);
}

}  // namespace host
