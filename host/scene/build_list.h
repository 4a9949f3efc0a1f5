#pragma once
// BuildList: the scenes of the build in order (assets/build.yaml); index 0 is loaded first.
//
//   scenes:
//     - MainMenu        # index 0: assets/scenes/MainMenu.yaml
//     - LevelSelection
#include <string>
#include <vector>

#include "host/scene/load_error.h"

namespace host {

class BuildList {
 public:
  // False when the file is missing or malformed (errors say why); the list is then empty.
  bool Read(const std::string& path, LoadErrors& errors);
  void Set(std::vector<std::string> scenes) { scenes_ = std::move(scenes); }

  const std::vector<std::string>& scenes() const { return scenes_; }
  int IndexOf(const std::string& name) const;  // -1 when not in the build
  const std::string* NameAt(int index) const;  // null when out of range
  int count() const { return static_cast<int>(scenes_.size()); }

 private:
  std::vector<std::string> scenes_;
};

}  // namespace host
