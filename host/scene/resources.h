#pragma once
// Resources: settings assets by name from the resources folder (<assets>/resources/<name>.yaml),
// kept by the current engine's scene service once loaded.
#include <string>

#include "host/core/asset.h"

namespace host {

struct Resources {
  // Null when the resource is missing or is not a T; a later call tries again.
  template <class T>
  static T* Load(const std::string& name) {
    return dynamic_cast<T*>(Load(name));
  }
  static Asset* Load(const std::string& name);
};

}  // namespace host
