/*
 * Finds and walks game objects across the running scenes and turns scene-file references into
 * pointers. One scene list, in a fixed order, serves both path lookup and the walk, so the first
 * match in that order wins. Reference resolving takes its lookup as a function, which lets callers
 * choose the scenes searched, and reports failures through the field context.
 */
#include "host/devtools/live_objects.h"

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"
#include "host/engine.h"
#include "host/scene/scene.h"

namespace host {

namespace {

// An object is visited before its children, and the child list is read after that visit, so
// children the visitor adds to it are visited too.
void Visit(GameObject& go, const std::function<void(GameObject&)>& visit) {
  visit(go);
  // Children may be reparented by a visitor: walk a copy.
  const std::vector<Transform*> children = go.transform().children();
  for (Transform* child : children) Visit(child->gameObject(), visit);
}

// The active scene comes first, then loaded live scenes, then the persistent one. The loop leaves
// out the active scene so that it isn't listed twice.
std::vector<Scene*> LiveScenes(Engine& engine, bool activeEvenIfNotLive = false) {
  std::vector<Scene*> order;
  if (engine.activeScene() && (activeEvenIfNotLive || engine.activeScene()->live()))
    order.push_back(engine.activeScene());
  for (auto& s : engine.scenes())
    if (s->role() == Scene::Role::Loaded && s->live() && s.get() != engine.activeScene()) order.push_back(s.get());
  order.push_back(&engine.persistentScene());
  return order;
}

GameObject* FindInScenes(const std::vector<Scene*>& scenes, const std::string& path) {
  if (path.empty()) return nullptr;
  const size_t slash = path.find('/');
  const std::string top = path.substr(0, slash);
  for (Scene* s : scenes)
    for (GameObject* r : s->roots()) {
      if (r->name() != top) continue;
      if (slash == std::string::npos) return r;
      // "A/B/C" looks for root "A" and then "B/C" below it. If this root lacks the rest, the
      // search goes on to other roots with the same name.
      if (Transform* t = r->transform().Find(path.substr(slash + 1))) return &t->gameObject();
    }
  return nullptr;
}

}  // namespace

GameObject* FindLiveObject(Engine& engine, const std::string& path) { return FindInScenes(LiveScenes(engine), path); }

GameObject* FindObjectInActiveOrLive(Engine& engine, const std::string& path) {
  return FindInScenes(LiveScenes(engine, /*activeEvenIfNotLive=*/true), path);
}

std::string ObjectPath(const GameObject& object) {
  std::string path = object.name();
  // Built from the object upwards: "C", then "B/C", then "A/B/C". Siblings can share a name, so a
  // path need not lead back to the same object.
  for (Transform* p = object.transform().parent(); p; p = p->parent()) path = p->gameObject().name() + "/" + path;
  return path;
}

void ForEachObjectIn(Scene& scene, const std::function<void(GameObject&)>& visit) {
  // Copied because a visitor may change the scene's root list during the walk.
  const std::vector<GameObject*> roots = scene.roots();
  for (GameObject* r : roots) Visit(*r, visit);
}

void ForEachLiveObject(Engine& engine, const std::function<void(GameObject&)>& visit) {
  for (Scene* s : LiveScenes(engine)) ForEachObjectIn(*s, visit);
}

Object* ResolveObjectReference(FieldContext& context, const DataNode& node, const std::type_info& wanted,
                               const std::function<GameObject*(const std::string&)>& find) {
  std::string path, component;
  if (node.IsScalar()) {
    path = node.scalar();
  } else if (node.IsMap() && node.Find("object") && node.Find("object")->IsScalar()) {
    path = node.Find("object")->scalar();
    // A component entry that isn't plain text becomes "?" instead of staying empty, so it isn't
    // mistaken for one left out.
    if (const DataNode* c = node.Find("component")) component = c->IsScalar() ? c->scalar() : "?";
  } else {
    context.Error(node, "a reference is an object path or {object: path, component: Type}");
    return nullptr;
  }
  GameObject* go = find(path);
  if (!go) {
    context.Error(node, "no object '" + path + "' in the running scenes");
    return nullptr;
  }
  TypeRegistry& registry = TypeRegistry::Get();
  const TypeInfo* type = nullptr;
  // A named component takes precedence over the wanted type. Without a name, wanting a GameObject
  // or plain Object yields the object itself, and any other type is looked up among its
  // components.
  if (!component.empty())
    type = registry.Find(component);
  else if (wanted != typeid(GameObject) && wanted != typeid(Object))
    type = registry.Find(wanted);
  else
    return go;
  if (!type) {
    context.Error(node, "unknown component type '" + component + "'");
    return nullptr;
  }
  Component* c = go->GetComponent(*type);
  if (!c) context.Error(node, "'" + path + "' has no " + type->name + " component");
  return c;
}

Object* LiveFieldContext::Resolve(const DataNode& node, const std::type_info& wanted) {
  return ResolveObjectReference(*this, node, wanted,
                                [this](const std::string& path) { return FindLiveObject(engine_, path); });
}

void LiveFieldContext::Error(const DataNode&, const std::string& message) {
  // Only the first message is kept, so later errors don't hide the one that came first.
  if (error_.empty()) error_ = message;
}

}  // namespace host
