// validate: loads every scene, prefab and resource and reports each problem with its place.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>

#include "commands.h"
#include "game/frontend/link_settings.h"
#include "host/ads/ad_services.h"
#include "host/anim/animator_controller.h"
#include "host/core/asset.h"
#include "host/input/input_bindings.h"
#include "host/nav/nav_mesh_builder.h"
#include "host/physics/collider.h"
#include "host/render/render_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "host/scene/yaml_reader.h"

namespace strandfall {

namespace fs = std::filesystem;

namespace {

// By folder (scenes/, prefabs/, resources/), else by the file's top key. A file that cannot be
// read says why in `error`.
bool KindOf(const fs::path& file, host::DocumentKind& kind, std::string& error) {
  for (fs::path p = file.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    std::string f = p.filename().string();
    if (f == "scenes") return kind = host::DocumentKind::Scene, true;
    if (f == "prefabs") return kind = host::DocumentKind::Prefab, true;
    if (f == "resources") return kind = host::DocumentKind::Resource, true;
  }
  host::DataNode root;
  if (!host::ReadYamlFile(file.string(), root, error) || !root.IsMap()) return false;
  if (root.Find("objects") || root.Find("scene")) return kind = host::DocumentKind::Scene, true;
  if (root.Find("root")) return kind = host::DocumentKind::Prefab, true;
  if (root.Find("type")) return kind = host::DocumentKind::Resource, true;
  return false;
}

// Every .yaml file under `dir`; a folder that cannot be read is a problem, and the walk goes on.
void Collect(const fs::path& dir, std::vector<fs::path>& out, std::vector<std::string>& problems) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  auto unreadable = [&](const fs::path& folder) {
    if (::access(folder.c_str(), R_OK | X_OK) == 0) return false;
    problems.push_back(folder.string() + ": the folder cannot be read (" + std::strerror(errno) + ")");
    return true;
  };
  if (unreadable(dir)) return;
  fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    const fs::directory_entry& e = *it;
    std::error_code kindError;
    if (e.is_directory(kindError)) {
      if (unreadable(e.path())) it.disable_recursion_pending();
      continue;
    }
    if (e.path().extension() == ".yaml" && !e.is_directory(kindError)) out.push_back(e.path());
  }
  if (ec) problems.push_back(dir.string() + ": the folder could not be read to its end (" + ec.message() + ")");
}

// Static colliders the navmesh bake would leave out, at the place their object is written.
void CheckNavColliders(const host::Scene& scene, const host::SceneDocument& doc, std::vector<std::string>& problems) {
  std::map<std::string, std::string> where;
  for (const host::ObjectPlan& p : doc.objects)
    if (p.node) where.emplace(p.path, p.node->where().ToString());
  std::vector<host::Collider*> colliders;
  for (auto& owned : scene.objects()) {
    if (!owned) continue;
    colliders.clear();
    owned->GetComponents<host::Collider>(colliders);
    for (host::Collider* c : colliders) {
      // The scene is not live, so nothing is active yet: check every solid collider.
      if (!c->enabled() || c->isTrigger) continue;
      std::string problem = host::NavColliderProblem(*c);
      if (problem.empty()) continue;
      std::string path = owned->transform().path();
      std::string at = doc.file;
      for (std::string p = path; !p.empty(); p = p.substr(0, p.rfind('/') == std::string::npos ? 0 : p.rfind('/')))
        if (auto it = where.find(p); it != where.end()) {
          at = it->second;
          break;
        }
      problems.push_back(at + ": " + path + ": " + problem + " (it is left out of the navigation mesh)");
    }
  }
}

// What validation found: problems (errors), each reported once where the same text can come from
// several files, and warnings.
struct Findings {
  std::set<std::string> reported;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  void AddOnce(const std::string& text) {
    if (reported.insert(text).second) problems.push_back(text);
  }
  void Report(const host::LoadErrors& errors) {
    for (const host::LoadError& e : errors) AddOnce(e.ToString());
  }
};

using FileList = std::vector<std::pair<fs::path, host::DocumentKind>>;

// The whole assets folder: the build list and every file of the three kinds.
FileList AssetFiles(host::SceneService& scenes, const std::string& root, Findings& found) {
  host::LoadErrors buildErrors;
  scenes.ReloadBuildList(&buildErrors);
  found.Report(buildErrors);
  for (const std::string& name : scenes.buildList().scenes())
    if (!fs::exists(scenes.ScenePath(name)))
      found.warnings.push_back(scenes.ScenePath(name) + ": scene '" + name + "' of the build has no file yet");
  FileList files;
  std::vector<fs::path> inFolder;
  for (auto [folder, kind] :
       {std::pair{"prefabs", host::DocumentKind::Prefab}, std::pair{"resources", host::DocumentKind::Resource},
        std::pair{"scenes", host::DocumentKind::Scene}}) {
    inFolder.clear();
    Collect(fs::path(root) / folder, inFolder, found.problems);
    std::sort(inFolder.begin(), inFolder.end());
    for (auto& f : inFolder) files.emplace_back(f, kind);
  }
  return files;
}

// The files and folders named on the command line, each file's kind read from its content.
FileList NamedFiles(const std::vector<std::string>& paths, Findings& found) {
  FileList files;
  for (const std::string& p : paths) {
    std::vector<fs::path> inPath;
    std::error_code ec;
    if (fs::is_directory(p, ec))
      Collect(p, inPath, found.problems);
    else if (fs::exists(p, ec))
      inPath.push_back(p);
    else
      found.problems.push_back(p + ": no such file or folder");
    std::sort(inPath.begin(), inPath.end());
    for (auto& f : inPath) {
      host::DocumentKind kind;
      std::string error;
      if (KindOf(f, kind, error))
        files.emplace_back(f, kind);
      else if (!error.empty())
        found.problems.push_back(error);
      else
        found.problems.push_back(f.string() + ": not a scene, prefab or resource (no 'objects', 'root' or 'type')");
    }
  }
  return files;
}

// Builds the file as the game would (a scene is never made live) and reports what went wrong.
void ValidateFile(host::Engine& engine, host::SceneService& scenes, const fs::path& file, host::DocumentKind kind,
                  Findings& found) {
  std::string path = file.string();
  auto doc = host::SceneDocument::Read(path, kind);
  if (kind == host::DocumentKind::Resource) {
    host::LoadErrors errors;
    host::BuildResource(*doc, &scenes.prefabs(), errors);
    found.Report(errors);
    return;
  }
  host::Scene& scene = kind == host::DocumentKind::Prefab ? engine.templateScene() : engine.CreateScene("validate");
  host::SceneBuilder builder(engine, doc, scene, &scenes.prefabs());
  builder.RunToEnd();
  found.Report(builder.errors());
  if (kind == host::DocumentKind::Scene) {
    std::vector<std::string> nav;
    CheckNavColliders(scene, *doc, nav);
    for (const std::string& p : nav) found.AddOnce(p);
    engine.UnloadScene(scene);  // never made live
  }
}

// The authored data outside scenes, prefabs and resources, checked whether or not anything uses it yet.
void ValidateSettings(host::Engine& engine, const std::string& root, Findings& found) {
  if (auto* render = engine.Find<host::RenderSystem>())
    for (const std::string& p : render->CheckMaterialAssets()) found.AddOnce(p);
  host::AnimatorController::ValidateFolder(root + "/animators", found.problems);
  // The input bindings.
  host::InputBindings bindings;
  std::vector<std::string> bindingErrors;
  const host::AssetDatabase& assets = engine.Get<host::AssetDatabase>();
  std::string bindingsPath = assets.PathOf("settings", "input");
  if (fs::exists(bindingsPath)) host::LoadInputBindings(bindingsPath, bindings, bindingErrors);
  for (const std::string& p : bindingErrors) found.AddOnce(p);
  // The ad network and reward settings, and the addresses the menus open.
  std::string error;
  std::string adsPath = assets.PathOf("settings", "ads");
  if (fs::exists(adsPath) && !host::ads::LoadAdSettings(engine, adsPath, error)) found.problems.push_back(error);
  std::string linksPath = assets.PathOf("settings", "links");
  LinkSettings links;
  error.clear();
  if (fs::exists(linksPath) && !LinkSettings::Load(linksPath, links, error)) found.problems.push_back(error);
}

}  // namespace

int RunValidate(const CommonOptions& common, const std::vector<std::string>& paths) {
  Session session(common, DataFolder::Temporary, /*echoLog=*/false);
  host::Engine& engine = session.engine();
  auto& scenes = engine.Get<host::SceneService>();
  std::string root = engine.Get<host::AssetDatabase>().root();
  Findings found;
  const FileList files = paths.empty() ? AssetFiles(scenes, root, found) : NamedFiles(paths, found);
  for (auto& [file, kind] : files) ValidateFile(engine, scenes, file, kind, found);
  if (paths.empty()) ValidateSettings(engine, root, found);
  for (const std::string& w : found.warnings) std::printf("warning: %s\n", w.c_str());
  for (const std::string& p : found.problems) std::printf("%s\n", p.c_str());
  std::printf("strandfall validate: %zu files, %zu errors\n", files.size(), found.problems.size());
  return found.problems.empty() ? 0 : 1;
}

}  // namespace strandfall
