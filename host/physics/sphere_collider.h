#pragma once
#include "host/physics/collider.h"

namespace host {

template <class T>
class TypeBuilder;

// The radius scales with the largest axis of the object's lossy scale.
class SphereCollider : public Collider {
 public:
  float radius = 0.5f;  // local units
  ColliderShape shape() const override;
  static void Reflect(TypeBuilder<SphereCollider>& t);
};

}  // namespace host
