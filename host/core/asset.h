#pragma once
// Asset: an object loaded by name from assets/ (materials, clips, animator controllers,
// object templates, settings resources). Assets live as long as the asset database.
#include "host/core/object.h"

namespace host {

class Asset : public Object {
 public:
  Asset() = default;
  ~Asset() override = default;
};

}  // namespace host
