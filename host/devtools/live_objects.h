#pragma once
// Finding the running game's objects by path for developer tools (the inspector, the reloader,
// debug drawing): "Root/Child/Grandchild" in the active scene first, then the other live scenes,
// then the persistent one.
#include <functional>
#include <string>
#include <typeinfo>

#include "host/core/field_codec.h"

namespace host {

class Engine;
class GameObject;
class Scene;

GameObject* FindLiveObject(Engine& engine, const std::string& path);
// The same search with the active scene searched even before it is live (a scenario looks into
// the scene it loads as soon as it is active).
GameObject* FindObjectInActiveOrLive(Engine& engine, const std::string& path);
// "Root/Child" of an object (its names up to the scene root).
std::string ObjectPath(const GameObject& object);
// Every object of every live scene (the active one first), parents before children, inactive
// ones included.
void ForEachLiveObject(Engine& engine, const std::function<void(GameObject&)>& visit);
void ForEachObjectIn(Scene& scene, const std::function<void(GameObject&)>& visit);

// A reference written by hand (an object path, or {object: path, component: Type}) resolved
// with `find` for the path; problems go to the context's Error. Tools that search the scenes
// their own way share the rest.
Object* ResolveObjectReference(FieldContext& context, const DataNode& node, const std::type_info& wanted,
                               const std::function<GameObject*(const std::string&)>& find);

// Field edits made by hand at run time: references are object paths in the running scenes, or
// {object: path, component: Type}; the first problem is kept for the caller to show.
class LiveFieldContext : public FieldContext {
 public:
  explicit LiveFieldContext(Engine& engine) : engine_(engine) {}
  Object* Resolve(const DataNode& node, const std::type_info& wanted) override;
  void Error(const DataNode& node, const std::string& message) override;
  const std::string& error() const { return error_; }

 private:
  Engine& engine_;
  std::string error_;
};

}  // namespace host
