#pragma once
#include "host/physics/collider.h"

namespace host {

template <class T>
class TypeBuilder;

// A capsule along one local axis; height is the whole length, caps included.
class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;  // local units
  float height = 2.0f;  // local units
  int direction = 1;    // 0 = X, 1 = Y, 2 = Z
  ColliderShape shape() const override;
  static void Reflect(TypeBuilder<CapsuleCollider>& t);
};

}  // namespace host
