/*
 * Keeps the lists of cameras, renderers and lights that components join and leave, and copies
 * their state into a RenderFrame for drawing. It also holds the current scene settings, the
 * default materials and the texture registry, and supplies the asset database with loaders for
 * materials and render textures. InstallLoaders must run before render textures can be found by
 * name or the material folder checked. A material being loaded asks TextureExists about its
 * textures, which may in turn load a render texture through the same database.
 */
#include "host/render/render_system.h"

#include <algorithm>
#include <filesystem>

#include "host/core/ref_list.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/mesh_renderer.h"
#include "host/render/quality_settings.h"
#include "host/render/texture_generator.h"
#include "host/scene/asset_database.h"
#include "host/scene/yaml_reader.h"

namespace host {

namespace fs = std::filesystem;

RenderSystem::RenderSystem() : quality_(QualitySettings::kDefaultLevel) {
  defaultMaterial_ = std::make_unique<Material>(Shader::FindQuiet("Standard"));
  defaultMaterial_->SetName("Default-Material");
  defaultSkybox_ = std::make_unique<Material>(Shader::FindQuiet("Skybox/Procedural"));
  defaultSkybox_->SetName("Default-Skybox");
  // Comes last because it points the settings at defaultSkybox_, which must exist by then.
  ResetSettings();
}

RenderSystem::~RenderSystem() = default;

TextureRegistry& RenderSystem::textures() {
  // Textures are generated on the first request. The flag is set before AddAll, so a call back
  // into textures() during generation returns the registry instead of starting over.
  if (!texturesMade_) {
    texturesMade_ = true;
    TextureGenerator::AddAll(textures_);
  }
  return textures_;
}

RenderSystem& RenderSystem::Get() { return Engine::current().Get<RenderSystem>(); }

// For callers that may run without an engine, such as components being disabled: they test for
// null, where Get() needs a current engine.
RenderSystem* RenderSystem::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<RenderSystem>() : nullptr;
}

void RenderSystem::ResetSettings() {
  settings_ = RenderSettingsData();
  // A fresh RenderSettingsData has no sky, so the default one has to be put in after the reset.
  settings_.skybox = defaultSkybox_.get();
}

void RenderSystem::OnSceneUnloading(Scene& scene) {
  // The next scene starts from the defaults and applies its own (SceneRenderSettings).
  Engine* e = Engine::currentOrNull();
  // Unloading a scene that is not the active one leaves the settings alone, since they belong to
  // the scene still in play.
  if (scene.role() == Scene::Role::Loaded && e && e->activeScene() == &scene) ResetSettings();
}

// ---- assets ----------------------------------------------------------------------------------

namespace {

// CheckMaterialAssets splits on the same "; ", so the two must change together.
std::string Join(const std::vector<std::string>& errors) {
  std::string out;
  for (const auto& e : errors) out += (out.empty() ? "" : "; ") + e;
  return out;
}

bool ReadAssetFile(AssetDatabase& assets, const std::string& name, const char* kind, DataNode& root,
                   std::string& error) {
  // Materials and render textures share the materials folder; kind only words the message for a
  // file that does not exist.
  const std::string path = assets.PathOf("materials", name);
  if (!std::filesystem::exists(path)) {
    error = std::string(kind) + " '" + name + "' not found (no file " + path + ")";
    return false;
  }
  return ReadYamlFile(path, root, error);
}

}  // namespace

std::unique_ptr<Material> RenderSystem::LoadMaterial(AssetDatabase& assets, const std::string& name,
                                                     std::string& error) {
  DataNode root;
  if (!ReadAssetFile(assets, name, "material", root, error)) return nullptr;
  // A top-level renderTexture key marks the other kind of file. Turning it away here gives a clear
  // message; FromData would only call the key unknown.
  if (root.IsMap() && root.Find("renderTexture")) {
    error = root.where().ToString() + ": '" + name + "' is a render texture, not a material";
    return nullptr;
  }
  std::vector<std::string> errors;
  auto m = Material::FromData(root, errors, [this](const std::string& t) { return TextureExists(t); });
  if (!m) error = Join(errors);
  return m;
}

std::unique_ptr<RenderTexture> RenderSystem::LoadRenderTexture(AssetDatabase& assets, const std::string& name,
                                                               std::string& error) {
  DataNode root;
  if (!ReadAssetFile(assets, name, "render texture", root, error)) return nullptr;
  std::vector<std::string> errors;
  auto t = RenderTexture::FromData(root, errors);
  if (!t) error = Join(errors);
  return t;
}

bool RenderSystem::TextureExists(const std::string& name) {
  // Tried first because it needs no file access, though the first call generates the textures.
  if (textures().Has(name)) return true;
  if (!assets_) return false;
  // Only a file that says it is a render texture counts; a missing one is no error here.
  const std::string path = assets_->PathOf("materials", name);
  // The test for ".." comes first, so such a name never reaches the file system check.
  if (name.find("..") != std::string::npos || !std::filesystem::exists(path)) return false;
  // Having a file is not enough, as it may be a material: the name must also load as a
  // RenderTexture. The reason for a failure is not passed on.
  return assets_->Find<RenderTexture>(name) != nullptr;
}

// Checks every .yaml file in the materials folder by loading it through the database, so it
// applies the same rules as normal use. An empty result means no problem was found.
std::vector<std::string> RenderSystem::CheckMaterialAssets() {
  std::vector<std::string> problems;
  if (!assets_) return {"no asset database: the material loaders are not installed"};
  const fs::path folder = fs::path(assets_->root()) / "materials";
  std::error_code ec;
  std::vector<fs::path> files;
  // With ec, a folder that cannot be opened gives no files instead of an exception.
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".yaml") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the report come out the same on each run.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    const std::string name = file.stem().string();
    DataNode root;
    std::string error;
    if (!ReadYamlFile(file.string(), root, error)) {
      problems.push_back(error);
      continue;
    }
    // The file is parsed here only to learn which type to ask the database for.
    const bool renderTexture = root.IsMap() && root.Find("renderTexture");
    const bool ok = renderTexture ? assets_->Find<RenderTexture>(name, &error) != nullptr
                                  : assets_->Find<Material>(name, &error) != nullptr;
    if (ok) continue;
    // One line per problem, as the loader joined them with "; ".
    for (size_t start = 0;;) {
      // For "a; b" the first pass finds the separator at 1, adds "a" and moves start to 3; the
      // second finds none, adds "b" and ends the loop.
      const size_t end = error.find("; ", start);
      problems.push_back(error.substr(start, end == std::string::npos ? std::string::npos : end - start));
      if (end == std::string::npos) break;
      start = end + 2;
    }
  }
  return problems;
}

void RenderSystem::InstallLoaders(AssetDatabase& assets) {
  // The loaders capture this system and the database by reference, so both must outlive any load
  // made through them.
  assets_ = &assets;
  assets.AddLoader(typeid(Material), [this, &assets](const std::string& name, std::string& error) {
    return std::unique_ptr<Asset>(LoadMaterial(assets, name, error));
  });
  assets.AddLoader(typeid(RenderTexture), [this, &assets](const std::string& name, std::string& error) {
    return std::unique_ptr<Asset>(LoadRenderTexture(assets, name, error));
  });
}

// ---- registries ------------------------------------------------------------------------------

namespace {

template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& list) {
  // Keeps list order, leaving out references that yield null and components that are inactive or
  // disabled.
  std::vector<T*> out;
  out.reserve(list.size());
  for (auto& r : list)
    if (T* t = r.get(); t && t->isActiveAndEnabled()) out.push_back(t);
  return out;
}

}  // namespace

// Light calls its pair from OnEnable and OnDisable. The lists may still hold stale or inactive
// entries, because Live and BuildFrame filter them at each read.
void RenderSystem::AddRenderer(Renderer& r) { AddOnce(renderers_, r); }
void RenderSystem::RemoveRenderer(Renderer& r) { RemoveItem(renderers_, r); }
void RenderSystem::AddLight(Light& l) { AddOnce(lights_, l); }
void RenderSystem::RemoveLight(Light& l) { RemoveItem(lights_, l); }
void RenderSystem::AddCamera(Camera& c) { AddOnce(cameras_, c); }
void RenderSystem::RemoveCamera(Camera& c) { RemoveItem(cameras_, c); }
std::vector<Camera*> RenderSystem::cameras() const { return Live(cameras_); }
std::vector<Renderer*> RenderSystem::renderers() const { return Live(renderers_); }
std::vector<Light*> RenderSystem::lights() const { return Live(lights_); }

// Starts from an empty frame each time; a caller that draws repeatedly should keep one frame and
// pass it to the other overload, which reuses its storage.
RenderFrame RenderSystem::BuildFrame() const {
  RenderFrame frame;
  BuildFrame(frame);
  return frame;
}

void RenderSystem::BuildFrame(RenderFrame& frame) const {
  // Items are overwritten in place and the lists only shrink at the end, so a scene of steady
  // size reuses every string and material list of the previous frame.
  size_t n = 0;
  for (const Ref<Camera>& ref : cameras_) {
    Camera* c = ref.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    if (n == frame.cameras.size()) frame.cameras.emplace_back();
    // n counts the live items so far. The slot may hold another camera's data from the last frame,
    // so every field must be assigned here; one added to CameraItem and forgotten would show old
    // values.
    CameraItem& item = frame.cameras[n++];
    item.camera = c;
    item.position = c->transform().position();
    item.rotation = c->transform().rotation();
    item.fieldOfView = c->fieldOfView;
    item.nearClipPlane = c->nearClipPlane;
    item.farClipPlane = c->farClipPlane;
    item.aspect = c->aspect();
    item.orthographic = c->orthographic;
    item.orthographicSize = c->orthographicSize;
    item.clearFlags = c->clearFlags;
    item.backgroundColor = c->backgroundColor;
    item.target = c->targetTexture.get();
  }
  // Drops leftovers: if the last frame had 5 cameras and 3 are live now, the first 3 slots were
  // overwritten and the other 2 go.
  frame.cameras.resize(n);
  // Cameras that feed textures draw first, so the screen cameras see this frame's pictures.
  // An insertion sort: stable like std::stable_sort, without its scratch buffer on the heap.
  auto before = [](const CameraItem& a, const CameraItem& b) {
    if ((a.target != nullptr) != (b.target != nullptr)) return a.target != nullptr;
    return a.camera->depth < b.camera->depth;
  };
  // Screen depth 0, texture depth 5, screen depth -1 becomes texture 5, screen -1, screen 0: the
  // target decides first, and depth only orders cameras within the same group.
  for (size_t i = 1; i < frame.cameras.size(); ++i)
    for (size_t j = i; j > 0 && before(frame.cameras[j], frame.cameras[j - 1]); --j)
      std::swap(frame.cameras[j], frame.cameras[j - 1]);
  n = 0;
  for (const Ref<Renderer>& ref : renderers_) {
    Renderer* r = ref.get();
    if (!r || !r->isActiveAndEnabled()) continue;
    if (n == frame.renderers.size()) frame.renderers.emplace_back();
    RenderItem& item = frame.renderers[n++];
    item.renderer = r;
    // Nothing in this function sets it to true, but a reused slot may still carry that from the
    // previous frame.
    item.hidden = false;
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      item.mesh = mr->mesh;
      item.rig = mr->rig;
    } else {
      // A renderer without a mesh must not inherit the names left in a reused slot.
      item.mesh.clear();
      item.rig.clear();
    }
    item.localToWorld = r->transform().localToWorldMatrix();
    item.materials.clear();
    // Empty slots are pushed as null, so an index in this list equals the renderer's slot number.
    for (const Ref<Material>& m : r->sharedMaterialSlots()) item.materials.push_back(m.get());
  }
  frame.renderers.resize(n);
  n = 0;
  for (const Ref<Light>& ref : lights_) {
    Light* l = ref.get();
    if (!l || !l->isActiveAndEnabled()) continue;
    if (n == frame.lights.size()) frame.lights.emplace_back();
    LightItem& item = frame.lights[n++];
    item.light = l;
    item.type = l->type;
    item.color = l->color;
    item.intensity = l->intensity;
    item.range = l->range;
    item.spotAngle = l->spotAngle;
    item.position = l->transform().position();
    item.direction = l->transform().forward();
  }
  frame.lights.resize(n);
  // A copy, so later changes to the settings do not touch a frame already gathered.
  frame.settings = settings_;
  frame.skybox = settings_.skybox.get();
  // Read through QualitySettings, which asks the current engine's render system and replaces an
  // out-of-range level with the default.
  frame.quality = QualitySettings::current();
}

}  // namespace host
