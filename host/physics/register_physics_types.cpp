/*
 * Puts the physics component types into the shared type registry and gives primitive objects a
 * collider that fits them. Registration runs from the base collider type to the derived ones,
 * while the primitive helper only adds components to the object it is handed.
 */
#include "host/physics/register_physics_types.h"

#include "host/core/game_object.h"
#include "host/core/type_registry.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/character_controller.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"

namespace host {

void RegisterPhysicsTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // Collider is the first type registered, so finding it means an earlier call has been here, and
  // a repeat call leaves before registering anything twice.
  if (r.Find<Collider>()) return;
  TypeInfo& c = r.Register<Collider>("Collider");
  TypeBuilder<Collider>(c, r).Field("isTrigger", &Collider::isTrigger);
  r.Register<BoxCollider, Collider>("BoxCollider");
  r.Register<SphereCollider, Collider>("SphereCollider");
  r.Register<CapsuleCollider, Collider>("CapsuleCollider");
  r.Register<MeshCollider, Collider>("MeshCollider");
  r.Register<CharacterController, Collider>("CharacterController");
  r.Register<Rigidbody>("Rigidbody");
}

void AddPrimitiveCollider(GameObject& go, PrimitiveType type) {
  switch (type) {
    case PrimitiveType::Cube:
      go.AddComponent<BoxCollider>();
      break;
    case PrimitiveType::Sphere:
      go.AddComponent<SphereCollider>();
      break;
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder:
      go.AddComponent<CapsuleCollider>();
      break;  // no cylinder shape, as usual
    case PrimitiveType::Plane: {
      auto* box = go.AddComponent<BoxCollider>();
      // A height of 0.02 centred at -0.01 makes the box span y from -0.02 to 0.
      box->size = {10, 0.02f, 10};
      box->center = {0, -0.01f, 0};  // the top face is the plane
      break;
    }
    case PrimitiveType::Quad: {
      auto* box = go.AddComponent<BoxCollider>();
      box->size = {1, 1, 0.02f};
      break;
    }
  }
}

}  // namespace host
