#pragma once
// LoadError: one problem found while loading authored data, with where it is (file:line:column)
// and which object it concerns, so the message says what to fix and where.
#include <string>
#include <vector>

#include "host/core/data.h"

namespace host {

struct LoadError {
  SourceLocation where;
  std::string objectPath;  // "Canvas/Panel"; empty for file-level problems
  std::string message;
  // "assets/scenes/MainMenu.yaml:12:7: Canvas/Panel: unknown field 'colour' on Image"
  std::string ToString() const;
};

using LoadErrors = std::vector<LoadError>;

}  // namespace host
