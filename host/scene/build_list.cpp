#include "host/scene/build_list.h"

#include "host/scene/prefab_library.h"
#include "host/scene/yaml_reader.h"

namespace host {

bool BuildList::Read(const std::string& path, LoadErrors& errors) {
  scenes_.clear();
  DataNode root;
  std::string error;
  auto file = std::make_shared<const std::string>(path);
  if (!ReadYamlFile(path, root, error)) {
    LoadError e;
    e.where.file = file;
    e.message = error;
    errors.push_back(std::move(e));
    return false;
  }
  const DataNode* scenes = root.IsMap() ? root.Find("scenes") : nullptr;
  if (!scenes || !scenes->IsSequence()) {
    errors.push_back({root.where(), "", "the build list is a map with 'scenes', a list of scene names"});
    return false;
  }
  bool ok = true;
  std::vector<std::string> names;
  for (const DataNode& s : scenes->items()) {
    if (!s.IsScalar() || !IsSafeAssetName(s.scalar())) {
      errors.push_back({s.where(), "", "a build entry is a scene name (assets/scenes/<name>.yaml)"});
      ok = false;
      continue;
    }
    bool duplicate = false;
    for (auto& n : names) duplicate = duplicate || n == s.scalar();
    if (duplicate) {
      errors.push_back({s.where(), "", "scene '" + s.scalar() + "' is listed twice"});
      ok = false;
      continue;
    }
    names.push_back(s.scalar());
  }
  scenes_ = std::move(names);
  return ok;
}

int BuildList::IndexOf(const std::string& name) const {
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i] == name) return static_cast<int>(i);
  return -1;
}

const std::string* BuildList::NameAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return &scenes_[static_cast<size_t>(index)];
}

}  // namespace host
