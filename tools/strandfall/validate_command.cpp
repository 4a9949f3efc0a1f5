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

}  // namespace

int RunValidate(const CommonOptions& common, const std::vector<std::string>& paths) {
  Session session(common, DataFolder::Temporary, /*echoLog=*/false);
  host::Engine& engine = session.engine();
  auto& scenes = engine.Get<host::SceneService>();
  std::string root = engine.Get<host::AssetDatabase>().root();
  std::vector<std::pair<fs::path, host::DocumentKind>> files;
  std::vector<std::string> unknown;
  std::set<std::string> reported;
  std::vector<std::string> problems;
  std::vector<std::string> warnings;
  auto report = [&](const host::LoadErrors& errors) {
    for (const host::LoadError& e : errors) {
      std::string text = e.ToString();
      if (reported.insert(text).second) problems.push_back(text);
    }
  };

  if (paths.empty()) {
    // The whole assets folder: the build list and every file of the three kinds.
    host::LoadErrors buildErrors;
    scenes.ReloadBuildList(&buildErrors);
    report(buildErrors);
    for (const std::string& name : scenes.buildList().scenes())
      if (!fs::exists(scenes.ScenePath(name)))
        warnings.push_back(scenes.ScenePath(name) + ": scene '" + name + "' of the build has no file yet");
    std::vector<fs::path> found;
    for (auto [folder, kind] :
         {std::pair{"prefabs", host::DocumentKind::Prefab}, std::pair{"resources", host::DocumentKind::Resource},
          std::pair{"scenes", host::DocumentKind::Scene}}) {
      found.clear();
      Collect(fs::path(root) / folder, found, problems);
      std::sort(found.begin(), found.end());
      for (auto& f : found) files.emplace_back(f, kind);
    }
  } else {
    for (const std::string& p : paths) {
      std::vector<fs::path> found;
      std::error_code ec;
      if (fs::is_directory(p, ec))
        Collect(p, found, problems);
      else if (fs::exists(p, ec))
        found.push_back(p);
      else
        problems.push_back(p + ": no such file or folder");
      std::sort(found.begin(), found.end());
      for (auto& f : found) {
        host::DocumentKind kind;
        std::string error;
        if (KindOf(f, kind, error))
          files.emplace_back(f, kind);
        else if (!error.empty())
          problems.push_back(error);
        else
          problems.push_back(f.string() + ": not a scene, prefab or resource (no 'objects', 'root' or 'type')");
      }
    }
  }

  for (auto& [file, kind] : files) {
    std::string path = file.string();
    if (kind == host::DocumentKind::Resource) {
      auto doc = host::SceneDocument::Read(path, kind);
      host::LoadErrors errors;
      host::BuildResource(*doc, &scenes.prefabs(), errors);
      report(errors);
    } else {
      auto doc = host::SceneDocument::Read(path, kind);
      host::Scene& scene = kind == host::DocumentKind::Prefab ? engine.templateScene() : engine.CreateScene("validate");
      host::SceneBuilder builder(engine, doc, scene, &scenes.prefabs());
      builder.RunToEnd();
      report(builder.errors());
      if (kind == host::DocumentKind::Scene) {
        std::vector<std::string> nav;
        CheckNavColliders(scene, *doc, nav);
        for (const std::string& p : nav)
          if (reported.insert(p).second) problems.push_back(p);
        engine.UnloadScene(scene);  // never made live
      }
    }
  }
  if (paths.empty()) {
    // Materials are checked whether or not a scene uses them yet.
    if (auto* render = engine.Find<host::RenderSystem>())
      for (const std::string& p : render->CheckMaterialAssets())
        if (reported.insert(p).second) problems.push_back(p);
    // Animator controllers, used or not.
    host::AnimatorController::ValidateFolder(root + "/animators", problems);
    // The input bindings are authored data too.
    host::InputBindings bindings;
    std::vector<std::string> bindingErrors;
    std::string bindingsPath = engine.Get<host::AssetDatabase>().PathOf("settings", "input");
    if (fs::exists(bindingsPath)) host::LoadInputBindings(bindingsPath, bindings, bindingErrors);
    for (const std::string& p : bindingErrors)
      if (reported.insert(p).second) problems.push_back(p);
    // The ad network and reward settings, and the addresses the menus open.
    std::string error;
    std::string adsPath = engine.Get<host::AssetDatabase>().PathOf("settings", "ads");
    if (fs::exists(adsPath) && !host::ads::LoadAdSettings(engine, adsPath, error)) problems.push_back(error);
    std::string linksPath = engine.Get<host::AssetDatabase>().PathOf("settings", "links");
    LinkSettings links;
    error.clear();
    if (fs::exists(linksPath) && !LinkSettings::Load(linksPath, links, error)) problems.push_back(error);
  }
  for (const std::string& w : warnings) std::printf("warning: %s\n", w.c_str());
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  std::printf("strandfall validate: %zu files, %zu errors\n", files.size(), problems.size());
  return problems.empty() ? 0 : 1;
}

}  // namespace strandfall
