#include "scenario_context.h"

#include "host/core/type_registry.h"
#include "scenario_player.h"

namespace strandfall {

host::Object* ScenarioContext::Resolve(const host::DataNode& node, const std::type_info& wanted) {
  std::string path;
  std::string component;
  if (node.IsScalar()) {
    path = node.scalar();
  } else if (node.IsMap() && node.Find("object") && node.Find("object")->IsScalar()) {
    path = node.Find("object")->scalar();
    if (const host::DataNode* c = node.Find("component")) component = c->IsScalar() ? c->scalar() : "?";
  } else {
    Error(node, "a reference is an object path or {object: path, component: Type}");
    return nullptr;
  }
  host::GameObject* go = ScenarioPlayer::FindByPath(engine_, path);
  if (!go) {
    Error(node, "no object '" + path + "' in the running scenes");
    return nullptr;
  }
  const host::TypeInfo* type = nullptr;
  auto& registry = host::TypeRegistry::Get();
  if (!component.empty())
    type = registry.Find(component);
  else if (wanted != typeid(host::GameObject) && wanted != typeid(host::Object))
    type = registry.Find(wanted);
  else
    return go;
  if (!type) {
    Error(node, "unknown component type '" + component + "'");
    return nullptr;
  }
  host::Component* c = go->GetComponent(*type);
  if (!c) Error(node, "'" + path + "' has no " + type->name + " component");
  return c;
}

}  // namespace strandfall
