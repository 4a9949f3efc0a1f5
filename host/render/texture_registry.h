#pragma once
// TextureRegistry: the textures made by code for this engine (the monitor picture sheet, the
// dissolve noise, the sky gradients, plain white), by name. The desktop uploads them from here.
#include <map>
#include <memory>
#include <string>

#include "host/render/texture.h"

namespace host {

class TextureRegistry {
 public:
  // Replaces a texture of the same name.
  Texture2D& Add(const std::string& name, std::unique_ptr<Texture2D> texture);
  Texture2D* Find(const std::string& name) const;
  bool Has(const std::string& name) const { return Find(name) != nullptr; }
  const std::map<std::string, std::unique_ptr<Texture2D>>& all() const { return textures_; }

 private:
  std::map<std::string, std::unique_ptr<Texture2D>> textures_;
};

}  // namespace host
