/*
 * Builds scene objects, switches them on and off, delivers messages to their behaviours and
 * searches for them by name or tag. An object owns its components through unique_ptr, while a
 * component holds a plain pointer back to its object, set by AttachTo. Activity changes and added
 * components are recorded locally first and then passed to the current Runtime, if there is one.
 * Messages and searches consider only objects active in the hierarchy, and the searches find
 * nothing without a Runtime.
 */
#include "host/core/game_object.h"

#include "host/core/behaviour.h"
#include "host/core/log.h"
#include "host/core/runtime.h"
#include "host/core/type_registry.h"
#include "host/scene/scene.h"

namespace host {

GameObject::GameObject(std::string name, bool activeSelf) : activeSelf_(activeSelf) {
  name_ = std::move(name);
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  // No type is passed, so the Transform's TypeInfo is looked up on the first call of type().
  t->AttachTo(*this, nullptr);
  components_.push_back(std::move(t));
}

GameObject::~GameObject() = default;

GameObject& Component::gameObject() const {
  // typeid on the dereferenced pointer yields the dynamic type, so the message names the concrete
  // component class.
  if (!gameObject_) throw MissingReference("component " + TypeName(typeid(*this)) + " is not on an object");
  return *gameObject_;
}

// This and the two tag accessors go through gameObject(), so they throw MissingReference too while
// the component is unattached.
Transform& Component::transform() const { return gameObject().transform(); }
const std::string& Component::tag() const { return gameObject().tag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject().CompareTag(tag); }

void Component::AttachTo(GameObject& owner, const TypeInfo* type) {
  gameObject_ = &owner;
  // A null type keeps what is already stored, leaving type() to resolve it later.
  if (type) type_ = type;
}

const TypeInfo* Component::type() const {
  // Cached after the first success; a null result is not remembered, so the registry is asked
  // again next time.
  if (!type_) type_ = TypeRegistry::Get().TypeOf(*this);
  return type_;
}

void GameObject::SetActive(bool active) {
  // Setting the same value again must not reach the Runtime, or it would be told of a change that
  // did not happen.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // With a Runtime the hierarchy flag is left to it. Without one it is derived here: an object
  // switched on under an inactive parent stays inactive in the hierarchy.
  if (Runtime* e = Runtime::currentOrNull())
    e->OnActiveChanged(*this);
  else
    activeInHierarchy_ = active && (!transform_->parent() || transform_->parent()->gameObject().activeInHierarchy_);
}

Component* GameObject::GetComponent(const TypeInfo& type) const {
  // Components are tried in the order they were added, so the first match wins; a type without an
  // isInstance test matches nothing.
  for (auto& c : components_)
    if (type.isInstance && type.isInstance(c.get())) return c.get();
  return nullptr;
}

void GameObject::DropComponent(Component& component) {
  // Matches by address. Erasing the unique_ptr destroys the component, so the reference passed in
  // is dangling afterwards.
  std::erase_if(components_, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Debug::LogError("AddComponent: " + type.name + " cannot be created by name");
    return nullptr;
  }
  return AddComponentInstance(type.create(), &type);
}

Component* GameObject::AddComponentInstance(std::unique_ptr<Component> component, const TypeInfo* type) {
  // Keep the raw pointer now: the move below empties the unique_ptr.
  Component* c = component.get();
  c->AttachTo(*this, type);
  c->SetName(name_);
  components_.push_back(std::move(component));
  // Runs last, so the Runtime meets a component that already has its owner, its name and its place
  // in the list.
  if (Runtime* e = Runtime::currentOrNull()) e->OnComponentAdded(*this, *c);
  return c;
}

void GameObject::SendMessage(const std::string& name, const Value& argument, SendMessageOptions options) {
  // Activity is tested once, before the loop; a receiver that deactivates the object does not stop
  // delivery to the remaining components.
  if (!activeInHierarchy_) return;
  bool received = false;
  Runtime* e = Runtime::currentOrNull();
  // Index loop: a receiver may add components.
  for (size_t i = 0; i < components_.size(); ++i) {
    // The component lives on the heap, so this pointer survives the vector growing during the
    // call.
    Component* c = components_[i].get();
    if (!dynamic_cast<Behaviour*>(c)) continue;
    const TypeInfo* type = c->type();
    const OpInfo* op = type ? type->FindOp(name) : nullptr;
    if (!op) continue;
    // Set before the call, so an operation counts as received whatever its outcome.
    received = true;
    if (e)
      e->Guard(c, name.c_str(), [&] { op->call(*c, argument); });
    else
      op->call(*c, argument);
  }
  if (!received && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("SendMessage " + name + " has no receiver on " + transform_->path());
}

void GameObject::BroadcastMessage(const std::string& name, const Value& argument, SendMessageOptions options) {
  if (!activeInHierarchy_) return;
  // The targets are collected before any message goes out, so receivers that rearrange the
  // hierarchy do not change who is on the list. An inactive object cuts off its whole subtree.
  std::vector<GameObject*> targets;
  std::vector<Transform*> stack{transform_};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& go = t->gameObject();
    if (!go.activeInHierarchy_) continue;
    targets.push_back(&go);
    // Children are pushed in reverse because the stack pops the last one first: for children A and
    // B it pushes B, then A, and visits A with its descendants before B.
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  bool any = false;
  for (GameObject* go : targets) {
    for (auto& c : go->components_) {
      const TypeInfo* type = c->type();
      if (dynamic_cast<Behaviour*>(c.get()) && type && type->FindOp(name)) any = true;
    }
    // Missing receivers are tolerated per object, since one error for the whole tree is logged
    // below. SendMessage tests activity again, so a target switched off by an earlier receiver
    // gets nothing.
    go->SendMessage(name, argument, SendMessageOptions::DontRequireReceiver);
  }
  if (!any && options == SendMessageOptions::RequireReceiver)
    Debug::LogError("BroadcastMessage " + name + " has no receiver on " + transform_->path());
}

namespace {

// Depth first, a parent before its children; an inactive object hides everything below it.
GameObject* FindInTree(Transform& t, const std::string& name) {
  GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return nullptr;
  if (go.name() == name) return &go;
  for (Transform* c : t.children())
    if (GameObject* found = FindInTree(*c, name)) return found;
  return nullptr;
}

// Visits active objects in scene list order until f returns false. Empty slots in the list are
// skipped.
template <class F>
void ForEachLiveObject(F&& f) {
  Runtime* e = Runtime::currentOrNull();
  if (!e) return;
  for (auto& scene : e->scenes()) {
    if (!scene->live()) continue;
    for (auto& go : scene->objects())
      if (go && go->activeInHierarchy())
        if (!f(*go)) return;
  }
}

}  // namespace

GameObject* GameObject::Find(const std::string& nameOrPath) {
  Runtime* e = Runtime::currentOrNull();
  if (!e) return nullptr;
  // Decided before the leading slash is removed: "/Level" is a path that matches only a root,
  // while "Level" matches at any depth.
  bool isPath = nameOrPath.find('/') != std::string::npos;
  std::string path = nameOrPath;
  if (!path.empty() && path[0] == '/') path = path.substr(1);
  for (auto& scene : e->scenes()) {
    if (!scene->live()) continue;
    for (GameObject* root : scene->roots()) {
      if (isPath) {
        // For "/Level/Door/Handle" the root must be named "Level" and its Transform is asked for
        // "Door/Handle". With no slash left, substr(0, npos) is the whole path and the root itself
        // is the result. An inactive match does not end the search; later roots are still tried.
        size_t slash = path.find('/');
        if (root->name() != path.substr(0, slash)) continue;
        Transform* t = slash == std::string::npos ? &root->transform() : root->transform().Find(path.substr(slash + 1));
        if (t && t->gameObject().activeInHierarchy()) return &t->gameObject();
      } else if (GameObject* found = FindInTree(root->transform(), nameOrPath)) {
        return found;
      }
    }
  }
  return nullptr;
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  ForEachLiveObject([&](GameObject& go) {
    if (go.tag_ == tag) {
      found = &go;
      // Returning false ends the walk at the first match.
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  ForEachLiveObject([&](GameObject& go) {
    if (go.tag_ == tag) out.push_back(&go);
    return true;
  });
  return out;
}

GameObject* GameObject::CreatePrimitive(PrimitiveType type) { return &Runtime::current().CreatePrimitive(type); }

}  // namespace host
