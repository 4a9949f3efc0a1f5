#pragma once
// Collision: what OnCollisionEnter tells each side about the other.
#include "host/core/math.h"

namespace host {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct Collision {
  Collider* collider = nullptr;      // the other collider
  GameObject* gameObject = nullptr;  // the other collider's object
  Rigidbody* rigidbody = nullptr;    // the other side's body, if any
  Transform* transform = nullptr;    // the other collider's transform
  Vector3 point;                     // a contact point, world space
  Vector3 normal;                    // contact normal, pointing from the other side to this one
  Vector3 relativeVelocity;          // this side's velocity minus the other's, units/s
  float impulse = 0;                 // N·s applied at the first contact
};

}  // namespace host
