#pragma once
// RenderSystem: the render model of one engine: the enabled renderers, lights and cameras,
// the scene render settings and quality level, the generated textures, and the loaders of
// material and render-texture assets (assets/materials/<name>.yaml). It draws nothing itself:
// the desktop reads BuildFrame() and textures().
#include <memory>
#include <string>
#include <vector>

#include "host/engine.h"
#include "host/render/material.h"
#include "host/render/render_frame.h"
#include "host/render/render_settings.h"
#include "host/render/texture_registry.h"

namespace host {

class AssetDatabase;
class Camera;
class Light;
class Renderer;

class RenderSystem : public Service {
 public:
  RenderSystem();
  ~RenderSystem() override;

  static RenderSystem& Get();  // the current engine's
  static RenderSystem* Find();

  // Registers the Material and RenderTexture loaders with the asset database.
  void InstallLoaders(AssetDatabase& assets);
  // assets/materials/<name>.yaml as a material; null with `error` saying what and where.
  std::unique_ptr<Material> LoadMaterial(AssetDatabase& assets, const std::string& name, std::string& error);
  std::unique_ptr<RenderTexture> LoadRenderTexture(AssetDatabase& assets, const std::string& name, std::string& error);
  // Loads every file of assets/materials (a material, or a render texture when it says so);
  // returns one "file:line:column: what" line per problem. For `strandfall validate`.
  std::vector<std::string> CheckMaterialAssets();
  // A texture name a material may use: a generated texture or a render texture asset.
  bool TextureExists(const std::string& name);

  // Generated on first use, so engines that never draw (most tests) skip the work.
  TextureRegistry& textures();
  RenderSettingsData& settings() { return settings_; }
  // Back to the defaults, with the engine's default sky.
  void ResetSettings();
  int& qualityLevel() { return quality_; }

  // Materials the engine provides: primitives get the default one.
  Material& defaultMaterial() { return *defaultMaterial_; }
  Material& defaultSkybox() { return *defaultSkybox_; }

  void AddRenderer(Renderer& r);
  void RemoveRenderer(Renderer& r);
  void AddLight(Light& l);
  void RemoveLight(Light& l);
  void AddCamera(Camera& c);
  void RemoveCamera(Camera& c);
  // Enabled ones, in the order they were enabled.
  std::vector<Camera*> cameras() const;
  std::vector<Renderer*> renderers() const;
  std::vector<Light*> lights() const;

  RenderFrame BuildFrame() const;
  // The same into `frame`, reusing its storage (the desktop's per-frame path).
  void BuildFrame(RenderFrame& frame) const;

  void OnSceneUnloading(Scene& scene) override;

 private:
  TextureRegistry textures_;
  bool texturesMade_ = false;
  RenderSettingsData settings_;
  int quality_;
  std::unique_ptr<Material> defaultMaterial_;
  std::unique_ptr<Material> defaultSkybox_;
  std::vector<Ref<Renderer>> renderers_;
  std::vector<Ref<Light>> lights_;
  std::vector<Ref<Camera>> cameras_;
  AssetDatabase* assets_ = nullptr;
};

}  // namespace host
