/*
 * Fills the type registry with the engine's base types, so that authored data and event hooks can
 * reach their properties and operations by name.
 */
#include "host/core/core_types.h"

#include "host/core/behaviour.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"

namespace host {

void RegisterCoreTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // GameObject is registered first and stands for the whole set: once it is found, a later call
  // returns before registering anything twice.
  if (r.Find<GameObject>()) return;
  TypeInfo& go = r.Register<GameObject>("GameObject");
  TypeBuilder<GameObject>(go, r).Op("SetActive", &GameObject::SetActive);
  r.Register<Component>("Component");
  TypeInfo& t = r.Register<Transform>("Transform");
  TypeBuilder<Transform>(t, r)
      .Property<Vector3>("localPosition", &Transform::localPosition, &Transform::SetLocalPosition)
      .Property<Vector3>("localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles)
      .Property<Vector3>("localScale", &Transform::localScale, &Transform::SetLocalScale)
      .Property<Vector3>("position", &Transform::position, &Transform::SetPosition);
  TypeInfo& b = r.Register<Behaviour>("Behaviour");
  // Both the property and the operation go through SetEnabled, so a change made from data also
  // notifies the engine.
  TypeBuilder<Behaviour>(b, r)
      .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
      .Op("SetEnabled", &Behaviour::SetEnabled);
}

}  // namespace host
