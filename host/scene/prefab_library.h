#pragma once
// PrefabLibrary: object templates loaded by name from assets/prefabs/<name>.yaml into the
// engine's template scene, where they never live; scenes and code clone them.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/core/asset.h"
#include "host/core/game_object.h"
#include "host/core/object.h"
#include "host/scene/load_error.h"

namespace host {

class Engine;
class GameObject;
class SceneDocument;

// A prefab as an asset, for fields of type Ref<Prefab>; its root is the template object.
class Prefab : public Asset {
 public:
  GameObject* root() const { return root_.get(); }
  void SetRoot(GameObject* root) { root_ = root; }

 private:
  Ref<GameObject> root_;
};

class PrefabLibrary {
 public:
  explicit PrefabLibrary(Engine& engine) : engine_(engine) {}

  // The template's root, loading it on first use. Null when the file is missing or unreadable
  // (`why` says so; a later call tries again). Data errors inside the prefab are appended to
  // `errors` (when given) and logged, once, when it first loads; the template is kept anyway.
  GameObject* Load(const std::string& name, std::string& why, LoadErrors* errors = nullptr);
  GameObject* Loaded(const std::string& name) const;
  // assets/prefabs/<name>.yaml under the asset database's root.
  std::string PathOf(const std::string& name) const;
  std::string folder() const;
  std::vector<std::string> LoadedNames() const;
  // A prefab file read ahead (on a loader thread); the next Load of that name builds it.
  void AddPrepared(const std::string& name, std::shared_ptr<SceneDocument> document);
  // Live editing: drops a loaded template so the next Load reads its file again, returning the
  // old root (which stays in the template scene); Adopt puts a root back under its name.
  GameObject* Forget(const std::string& name);
  void Adopt(const std::string& name, GameObject* root) { loaded_[name] = root; }

 private:
  Engine& engine_;
  std::map<std::string, Ref<GameObject>> loaded_;
  std::map<std::string, std::shared_ptr<SceneDocument>> prepared_;
  std::set<std::string> loading_;  // prefabs being built, to catch one that contains itself
};

// Checks an authored asset name: plain names and sub-folders, never absolute or "..".
bool IsSafeAssetName(const std::string& name);

}  // namespace host
