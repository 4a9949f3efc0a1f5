/*
 * Turns a requested motion into a move by the physics world and keeps the result as flags,
 * grounded state and measured velocity. SimpleMove builds on Move by integrating gravity into a
 * fall speed, which depends on the grounded state left by the previous Move. Without a world, Move
 * just shifts the transform and reports no contact.
 */
#include "host/physics/character_controller.h"

#include <algorithm>

#include "host/core/time.h"
#include "host/core/type_registry.h"
#include "host/engine.h"
#include "host/physics/physics_world.h"

namespace host {

int CharacterController::Move(const Vector3& motion) {
  if (!attached()) return 0;
  Vector3 before = transform().position();
  PhysicsWorld* w = PhysicsWorld::Current();
  if (w) {
    flags_ = w->MoveController(*this, motion, grounded_);
  } else {
    transform().SetPosition(before + motion);
    flags_ = 0;
    grounded_ = false;
  }
  double dt = Engine::current().clock().deltaTime();
  // Measured from the distance really covered, so a controller stopped by a wall reads about zero;
  // a zero delta time would divide by zero.
  velocity_ = dt > 0 ? (transform().position() - before) / static_cast<float>(dt) : Vector3::zero();
  return flags_;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  float dt = static_cast<float>(Engine::current().clock().deltaTime());
  PhysicsWorld* w = PhysicsWorld::Current();
  float g = w ? w->gravity().y : -9.81f;
  // Falling accumulates only in the air: at g = -9.81 and dt = 0.02, successive frames give
  // -0.196, then -0.392 units/s. On the ground it restarts from one frame's worth, which keeps
  // pressing the capsule down. The y of speed is ignored.
  fallSpeed_ = grounded_ ? g * dt : fallSpeed_ + g * dt;
  Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  if (grounded_) fallSpeed_ = 0;
  return grounded_;
}

ColliderShape CharacterController::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  // The Y axis, matching the mover, which sweeps the capsule with identity rotation.
  s.direction = 1;
  return s;
}

void CharacterController::Reflect(TypeBuilder<CharacterController>& t) {
  t.Field("center", static_cast<Vector3 CharacterController::*>(&CharacterController::center))
      .Field("radius", &CharacterController::radius)
      .Field("height", &CharacterController::height)
      .Field("stepOffset", &CharacterController::stepOffset)
      .Field("slopeLimit", &CharacterController::slopeLimit)
      .Field("skinWidth", &CharacterController::skinWidth);
}

}  // namespace host
