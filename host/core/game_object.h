#pragma once
// GameObject: a named, tagged scene object that owns its components; the first is always its
// Transform. Lifecycle effects of activation go through the engine.
#include <memory>
#include <string>
#include <vector>

#include "host/core/component.h"
#include "host/core/transform.h"
#include "host/core/value.h"

namespace host {

class Scene;

enum class SendMessageOptions { DontRequireReceiver, RequireReceiver };
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

class GameObject : public Object {
 public:
  // Belongs to no scene and is not active in any hierarchy until the engine places it.
  explicit GameObject(std::string name = "GameObject", bool activeSelf = true);
  ~GameObject() override;

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  Transform& transform() const { return *transform_; }
  Scene* scene() const { return scene_; }
  // An object template (prefab): never lives, only cloned.
  bool isTemplate() const { return isTemplate_; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  Component* GetComponent(const TypeInfo& type) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Adds a component; on a live, active object its Awake and OnEnable run at once.
  template <class T>
  T* AddComponent() {
    return static_cast<T*>(AddComponentInstance(std::make_unique<T>()));
  }
  Component* AddComponent(const TypeInfo& type);
  // `type`, when given, is the component's exact registered type (saves the lookup).
  Component* AddComponentInstance(std::unique_ptr<Component> component, const TypeInfo* type = nullptr);

  // Calls the operation `name` on every behaviour of this object (active objects only).
  void SendMessage(const std::string& name, const Value& argument = {},
                   SendMessageOptions options = SendMessageOptions::DontRequireReceiver);
  // As SendMessage, on this object and every active descendant.
  void BroadcastMessage(const std::string& name, const Value& argument = {},
                        SendMessageOptions options = SendMessageOptions::DontRequireReceiver);

  // Finds among active objects of the loaded scenes.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static GameObject* FindGameObjectWithTag(const std::string& tag) { return FindWithTag(tag); }
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  // A primitive with its mesh renderer and matching collider (services add them).
  static GameObject* CreatePrimitive(PrimitiveType type);

 private:
  // Being active in the hierarchy is the engine's verdict, given with the Awake, OnEnable and
  // OnDisable calls it makes, and a component leaves its object only after the engine ended
  // its life; public forms would let an object read active with its behaviours asleep, or drop
  // a behaviour that never got OnDisable and OnDestroy.
  friend class Engine;
  // Only a scene says that it holds an object and where: the index is the object's place in
  // that scene's list.
  friend class Scene;
  void SetActiveInHierarchy(bool active) { activeInHierarchy_ = active; }
  // Objects made in the template scene are templates for good: they never wake.
  void MarkTemplate() { isTemplate_ = true; }
  void PlaceInScene(Scene* scene, size_t index) {
    scene_ = scene;
    sceneIndex_ = index;
  }
  // Takes the component off the object (and frees it); the engine has ended its life first.
  void DropComponent(Component& component);

  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool isTemplate_ = false;
  Scene* scene_ = nullptr;
  size_t sceneIndex_ = 0;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    GameObject& go = child->gameObject();
    if (!includeInactive && !go.activeSelf()) continue;
    if (auto* t = go.GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return;
  GetComponents<T>(out);
  for (Transform* child : transform_->children()) {
    GameObject& go = child->gameObject();
    if (!includeInactive && !go.activeSelf()) continue;
    go.GetComponentsInChildren<T>(out, includeInactive);
  }
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return gameObject().GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject().GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
  return gameObject().GetComponentInParent<T>();
}
template <class T>
void Component::GetComponents(std::vector<T*>& out) const {
  gameObject().GetComponents<T>(out);
}
template <class T>
void Component::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  gameObject().GetComponentsInChildren<T>(out, includeInactive);
}

}  // namespace host
