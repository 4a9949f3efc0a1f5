#pragma once
// Component: a part of a GameObject. Behaviour (behaviour.h) adds the enabled flag and the
// lifecycle callbacks; plain components (Transform, RectTransform) have neither.
#include <string>
#include <vector>

#include "host/core/object.h"

namespace host {

class GameObject;
class Transform;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  // Copies carry the authored state only: the new component belongs to no object yet.
  Component(const Component& other) : Object(), type_(other.type_) { name_ = other.name_; }
  ~Component() override = default;

  GameObject& gameObject() const;
  Transform& transform() const;
  bool attached() const { return gameObject_ != nullptr; }
  const std::string& tag() const;
  bool CompareTag(const std::string& tag) const;
  // The registered type (fields and operations); null for unregistered types.
  const TypeInfo* type() const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  void GetComponents(std::vector<T*>& out) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;

  // Engine hooks for components that are not behaviours (called when the object becomes
  // active or inactive in the hierarchy, and before destruction).
  virtual void OnAttached() {}
  virtual void OnActiveChanged(bool /*activeInHierarchy*/) {}
  virtual void OnBeforeDestroy() {}

 private:
  // Only the object that owns a component attaches it, once: a public setter would let a
  // component name an object that does not hold it.
  friend class GameObject;
  // Joins `owner`; `type` is the exact registered type when the caller knows it.
  void AttachTo(GameObject& owner, const TypeInfo* type);
  GameObject* gameObject_ = nullptr;
  mutable const TypeInfo* type_ = nullptr;
};

}  // namespace host
