#pragma once
namespace host {
class Engine;
class GameObject;
enum class PrimitiveType;
// Registers the collider, body and controller types with the type registry. Idempotent.
void RegisterPhysicsTypes();
// Gives primitives their collider (Cube: box, Sphere: sphere, Capsule and Cylinder: capsule,
// Plane: a thin 10 x 10 box, Quad: a thin 1 x 1 box).
void AddPrimitiveCollider(GameObject& object, PrimitiveType type);
}  // namespace host
