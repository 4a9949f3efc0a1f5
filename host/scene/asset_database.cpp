#include "host/scene/asset_database.h"

#include <cstdlib>
#include <filesystem>

namespace host {

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)), generatedRoot_(DefaultGeneratedRoot()) {}

AssetDatabase& AssetDatabase::Get() { return Engine::current().Get<AssetDatabase>(); }

AssetDatabase* AssetDatabase::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<AssetDatabase>() : nullptr;
}

std::string AssetDatabase::DefaultRoot() {
  if (const char* env = std::getenv("STRANDFALL_ASSETS")) return env;
  // Next to the working directory first (a checkout), then the source tree of this build.
  if (std::filesystem::exists("assets/build.yaml")) return "assets";
#ifdef STRANDFALL_SOURCE_DIR
  return std::string(STRANDFALL_SOURCE_DIR) + "/assets";
#else
  return "assets";
#endif
}

std::string AssetDatabase::DefaultGeneratedRoot() {
  if (const char* env = std::getenv("STRANDFALL_GENERATED")) return env;
#ifdef STRANDFALL_BINARY_DIR
  return std::string(STRANDFALL_BINARY_DIR) + "/generated";
#else
  return "generated";
#endif
}

std::string AssetDatabase::PathOf(const std::string& folder, const std::string& name,
                                  const std::string& extension) const {
  return root_ + "/" + folder + "/" + name + extension;
}

void AssetDatabase::AddLoader(const std::type_info& type, Loader loader) { loaders_[type] = std::move(loader); }

bool AssetDatabase::HasLoader(const std::type_info& type) const { return loaders_.count(type) > 0; }

Asset* AssetDatabase::Find(const std::type_info& type, const std::string& name, std::string* error) {
  auto key = std::make_pair(std::type_index(type), name);
  if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
  auto loader = loaders_.find(type);
  if (loader == loaders_.end()) {
    if (error) *error = "no loader for assets of type " + host::TypeName(type);
    return nullptr;
  }
  // Asset names are plain names, never paths: keep lookups inside the assets folder.
  if (name.empty() || name.find("..") != std::string::npos || name.find('/') == 0) {
    if (error) *error = "invalid asset name '" + name + "'";
    return nullptr;
  }
  std::string why;
  std::unique_ptr<Asset> asset = loader->second(name, why);
  if (!asset) {
    if (error) *error = why.empty() ? "asset '" + name + "' not found" : why;
    return nullptr;
  }
  asset->SetName(name);
  Asset* raw = asset.get();
  assets_[key] = std::move(asset);
  return raw;
}

Asset& AssetDatabase::Add(const std::type_info& type, const std::string& name, std::unique_ptr<Asset> asset) {
  asset->SetName(name);
  Asset& ref = *asset;
  assets_[std::make_pair(std::type_index(type), name)] = std::move(asset);
  return ref;
}

std::vector<Asset*> AssetDatabase::Loaded(const std::type_info& type) const {
  std::vector<Asset*> out;
  for (auto& [key, asset] : assets_)
    if (key.first == std::type_index(type)) out.push_back(asset.get());
  return out;
}

}  // namespace host
