#pragma once
// AssetDatabase: finds assets by type and name, loading each on first use through the loader
// its service registered, and keeps them for the engine's life.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "host/core/asset.h"
#include "host/engine.h"

namespace host {

class AssetDatabase : public Service {
 public:
  // Loads the named asset; on failure returns null and sets `error` (what and where).
  using Loader = std::function<std::unique_ptr<Asset>(const std::string& name, std::string& error)>;

  explicit AssetDatabase(std::string root = DefaultRoot());
  static AssetDatabase& Get();  // the current engine's
  static AssetDatabase* Find();

  // The assets folder (scenes/, prefabs/, resources/, materials/, ...).
  const std::string& root() const { return root_; }
  void SetRoot(std::string root) { root_ = std::move(root); }
  // Where the build put generated sounds and textures.
  const std::string& generatedRoot() const { return generatedRoot_; }
  void SetGeneratedRoot(std::string root) { generatedRoot_ = std::move(root); }
  // assets/<folder>/<name>.yaml
  std::string PathOf(const std::string& folder, const std::string& name, const std::string& extension = ".yaml") const;

  void AddLoader(const std::type_info& type, Loader loader);
  bool HasLoader(const std::type_info& type) const;
  // Loads on first use; a failed load is reported once per call and retried on the next call.
  Asset* Find(const std::type_info& type, const std::string& name, std::string* error = nullptr);
  template <class T>
  T* Find(const std::string& name, std::string* error = nullptr) {
    return dynamic_cast<T*>(Find(typeid(T), name, error));
  }
  // Adds an asset made by code (tests, generated assets); replaces one of the same name.
  Asset& Add(const std::type_info& type, const std::string& name, std::unique_ptr<Asset> asset);
  template <class T>
  T& Add(const std::string& name, std::unique_ptr<T> asset) {
    return static_cast<T&>(Add(typeid(T), name, std::move(asset)));
  }
  // Every asset loaded so far of a type (for tools).
  std::vector<Asset*> Loaded(const std::type_info& type) const;

  static std::string DefaultRoot();
  static std::string DefaultGeneratedRoot();

 private:
  std::string root_;
  std::string generatedRoot_;
  std::map<std::type_index, Loader> loaders_;
  std::map<std::pair<std::type_index, std::string>, std::unique_ptr<Asset>> assets_;
};

}  // namespace host
