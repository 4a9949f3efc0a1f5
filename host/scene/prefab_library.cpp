#include "host/scene/prefab_library.h"

#include "host/core/log.h"
#include "host/engine.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_builder.h"

namespace host {

bool IsSafeAssetName(const std::string& name) {
  if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos) return false;
  size_t start = 0;
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

std::string PrefabLibrary::folder() const {
  AssetDatabase* db = engine_.Find<AssetDatabase>();
  return (db ? db->root() : AssetDatabase::DefaultRoot()) + "/prefabs";
}

std::string PrefabLibrary::PathOf(const std::string& name) const { return folder() + "/" + name + ".yaml"; }

std::vector<std::string> PrefabLibrary::LoadedNames() const {
  std::vector<std::string> out;
  for (auto& [name, root] : loaded_)
    if (root) out.push_back(name);
  return out;
}

void PrefabLibrary::AddPrepared(const std::string& name, std::shared_ptr<SceneDocument> document) {
  if (!Loaded(name)) prepared_[name] = std::move(document);
}

GameObject* PrefabLibrary::Forget(const std::string& name) {
  auto it = loaded_.find(name);
  if (it == loaded_.end()) return nullptr;
  GameObject* old = it->second.get();
  loaded_.erase(it);
  return old;
}

GameObject* PrefabLibrary::Loaded(const std::string& name) const {
  auto it = loaded_.find(name);
  return it == loaded_.end() ? nullptr : it->second.get();
}

GameObject* PrefabLibrary::Load(const std::string& name, std::string& why, LoadErrors* errors) {
  if (GameObject* root = Loaded(name)) return root;
  if (!IsSafeAssetName(name)) {
    why = "invalid prefab name (plain names and sub-folders only)";
    return nullptr;
  }
  if (loading_.count(name)) {
    why = "the prefab contains an instance of itself";
    return nullptr;
  }
  std::string path = PathOf(name);
  std::shared_ptr<SceneDocument> doc;
  if (auto it = prepared_.find(name); it != prepared_.end()) {
    doc = std::move(it->second);
    prepared_.erase(it);
  } else {
    doc = SceneDocument::Read(path, DocumentKind::Prefab);
  }
  if (!doc->readable) {
    why = doc->errors.empty() ? "cannot be read" : doc->errors[0].ToString();
    return nullptr;
  }
  loading_.insert(name);
  SceneBuilder builder(engine_, doc, engine_.templateScene(), this);
  builder.RunToEnd();
  loading_.erase(name);
  for (const LoadError& e : builder.errors()) {
    Debug::LogError(e.ToString());
    if (errors) errors->push_back(e);
  }
  GameObject* root = builder.firstObject();
  if (!root) {
    why = path + ": the prefab has no root object";
    return nullptr;
  }
  loaded_[name] = root;
  return root;
}

}  // namespace host
