/*
 * Adds a local-space size to the base collider and hands the physics world its box through
 * shape().
 */
#pragma once
#include "host/physics/collider.h"

namespace host {

class TypeRegistry;
template <class T>
class TypeBuilder;

class BoxCollider : public Collider {
 public:
  Vector3 size = Vector3::one();  // local units
  ColliderShape shape() const override;
  static void Reflect(TypeBuilder<BoxCollider>& t);
};

}  // namespace host
