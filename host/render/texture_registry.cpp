#include "host/render/texture_registry.h"

namespace host {

Texture2D& TextureRegistry::Add(const std::string& name, std::unique_ptr<Texture2D> texture) {
  texture->SetName(name);
  Texture2D& ref = *texture;
  textures_[name] = std::move(texture);
  return ref;
}

Texture2D* TextureRegistry::Find(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second.get();
}

}  // namespace host
