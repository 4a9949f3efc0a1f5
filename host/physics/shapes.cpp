// Shape descriptions and scene fields of the collider types.
#include "host/core/type_registry.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/sphere_collider.h"

namespace host {

// The description is a copy of the settings as they stand, in local units: no scale is applied
// here, and later edits to the collider need a new call to show up.
ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.center = center;
  s.size = size;
  return s;
}

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Field("center", static_cast<Vector3 BoxCollider::*>(&BoxCollider::center)).Field("size", &BoxCollider::size);
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.center = center;
  s.radius = radius;
  return s;
}

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  // center is inherited, so its member pointer has the base class's type; the cast turns it into a
  // pointer to a SphereCollider member. radius is declared in this class and needs none.
  t.Field("center", static_cast<Vector3 SphereCollider::*>(&SphereCollider::center))
      .Field("radius", &SphereCollider::radius);
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.center = center;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field("center", static_cast<Vector3 CapsuleCollider::*>(&CapsuleCollider::center))
      .Field("radius", &CapsuleCollider::radius)
      .Field("height", &CapsuleCollider::height)
      .Field("direction", &CapsuleCollider::direction);
}

// Hands out a pointer to this collider instead of copying its arrays, so the description must not
// outlive it. The version goes along because the pointer stays the same when the mesh changes.
ColliderShape MeshCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Mesh;
  s.mesh = this;
  s.version = meshVersion;
  return s;
}

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Field("vertices", &MeshCollider::vertices).Field("triangles", &MeshCollider::triangles);
}

}  // namespace host
