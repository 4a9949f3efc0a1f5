#pragma once
// CharacterController: a capsule moved only by Move. Move slides along walls and floors
// (collide and slide), steps over obstacles up to stepOffset high and does not climb slopes
// steeper than slopeLimit. Triggers it enters report to both sides; the first touch of a
// solid collider during Move reports OnCollisionEnter to both sides.
#include "host/physics/collider.h"

namespace host {

template <class T>
class TypeBuilder;

enum CollisionFlags : int { CollisionFlagsNone = 0, CollidedSides = 1, CollidedAbove = 2, CollidedBelow = 4 };

class CharacterController : public Collider {
 public:
  float radius = 0.5f;       // local units
  float height = 2.0f;       // whole capsule length
  float stepOffset = 0.3f;   // units
  float slopeLimit = 45.0f;  // degrees
  float skinWidth = 0.01f;   // units of clearance Move keeps from what it meets (0 to radius)

  // Moves by `motion` (world units) and returns which sides were touched.
  int Move(const Vector3& motion);
  // Moves at `speed` (units/s) on the ground plane with gravity; true when grounded.
  bool SimpleMove(const Vector3& speed);
  bool isGrounded() const { return grounded_; }
  int collisionFlags() const { return flags_; }
  // Velocity of the last Move, units per second.
  Vector3 velocity() const { return velocity_; }

  ColliderShape shape() const override;
  static void Reflect(TypeBuilder<CharacterController>& t);

 private:
  bool grounded_ = false;
  int flags_ = 0;
  Vector3 velocity_;
  float fallSpeed_ = 0;
};

}  // namespace host
