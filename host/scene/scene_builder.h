#pragma once
// SceneBuilder: turns a SceneDocument into objects of a scene that is not live yet, in small
// steps so an asynchronous load can spread the work over frames. Two passes: first every
// object and component is created (prefab instances are cloned from their templates), then
// fields are set and prefab overrides applied, so references between objects resolve whatever
// their order in the file. Making the scene live (Awake/OnEnable) is the caller's part.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/object.h"
#include "host/scene/load_error.h"
#include "host/scene/scene_document.h"

namespace host {

class Asset;
class Component;
class Engine;
class GameObject;
class PrefabLibrary;
class Scene;

class SceneBuilder {
 public:
  // `prefabs` may be null: instances then report their prefab as missing.
  SceneBuilder(Engine& engine, std::shared_ptr<const SceneDocument> document, Scene& target, PrefabLibrary* prefabs);
  ~SceneBuilder();

  // Does one unit of work (one object, or one component's fields); false when all is built.
  bool Step();
  void RunToEnd();
  bool done() const { return next_ >= totalSteps(); }
  size_t totalSteps() const { return document_->objects.size() + jobs_.size(); }
  size_t stepsDone() const { return next_; }
  float progress() const;  // 0 to 1

  // The document's errors, then the ones found while building.
  const LoadErrors& errors() const { return errors_; }
  // The first object built (a prefab's root).
  GameObject* firstObject() const;
  const SceneDocument& document() const { return *document_; }

 private:
  struct Job {
    int object;
    int component;  // -1: the instance's overrides
  };
  void CreateObject(size_t index);
  void SetFields(const Job& job);
  void ApplyOverrides(size_t index);
  void RegisterTree(GameObject& object, const std::string& path);

  Engine& engine_;
  std::shared_ptr<const SceneDocument> document_;
  Scene& target_;
  PrefabLibrary* prefabs_;
  LoadErrors errors_;
  std::vector<Ref<GameObject>> created_;
  std::vector<char> instance_;  // 1: cloned from its prefab
  std::vector<std::vector<Ref<Component>>> components_;
  std::vector<Job> jobs_;
  std::unordered_map<std::string, GameObject*> paths_;
  size_t next_ = 0;
};

// Builds a settings resource; null when the document cannot be built (errors say why).
std::unique_ptr<Asset> BuildResource(const SceneDocument& document, PrefabLibrary* prefabs, LoadErrors& errors);
// Live editing: reads the document's fields into a loaded resource of the same type, so code
// holding it sees the new values. False when the document is not of the resource's type.
bool RereadResource(Asset& target, const SceneDocument& document, PrefabLibrary* prefabs, LoadErrors& errors);

}  // namespace host
