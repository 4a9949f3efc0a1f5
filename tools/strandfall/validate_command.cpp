// validate: loads every scene, prefab and resource and reports each problem with its place.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "commands.h"
#include "host/anim/animator_controller.h"
#include "host/core/asset.h"
#include "host/input/input_bindings.h"
#include "host/render/render_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "host/scene/yaml_reader.h"

namespace strandfall {

namespace fs = std::filesystem;

namespace {

// By folder (scenes/, prefabs/, resources/), else by the file's top key.
bool KindOf(const fs::path& file, host::DocumentKind& kind) {
  for (fs::path p = file.parent_path(); !p.empty() && p != p.parent_path(); p = p.parent_path()) {
    std::string f = p.filename().string();
    if (f == "scenes") return kind = host::DocumentKind::Scene, true;
    if (f == "prefabs") return kind = host::DocumentKind::Prefab, true;
    if (f == "resources") return kind = host::DocumentKind::Resource, true;
  }
  host::DataNode root;
  std::string error;
  if (!host::ReadYamlFile(file.string(), root, error) || !root.IsMap()) return false;
  if (root.Find("objects") || root.Find("scene")) return kind = host::DocumentKind::Scene, true;
  if (root.Find("root")) return kind = host::DocumentKind::Prefab, true;
  if (root.Find("type")) return kind = host::DocumentKind::Resource, true;
  return false;
}

void Collect(const fs::path& dir, std::vector<fs::path>& out) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().extension() == ".yaml") out.push_back(e.path());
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
    for (auto [folder, kind] : {std::pair{"prefabs", host::DocumentKind::Prefab},
                                std::pair{"resources", host::DocumentKind::Resource},
                                std::pair{"scenes", host::DocumentKind::Scene}}) {
      found.clear();
      Collect(fs::path(root) / folder, found);
      std::sort(found.begin(), found.end());
      for (auto& f : found) files.emplace_back(f, kind);
    }
  } else {
    for (const std::string& p : paths) {
      std::vector<fs::path> found;
      std::error_code ec;
      if (fs::is_directory(p, ec))
        Collect(p, found);
      else if (fs::exists(p, ec))
        found.push_back(p);
      else
        problems.push_back(p + ": no such file or folder");
      std::sort(found.begin(), found.end());
      for (auto& f : found) {
        host::DocumentKind kind;
        if (KindOf(f, kind))
          files.emplace_back(f, kind);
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
      if (kind == host::DocumentKind::Scene) engine.UnloadScene(scene);  // never made live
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
  }
  for (const std::string& w : warnings) std::printf("warning: %s\n", w.c_str());
  for (const std::string& p : problems) std::printf("%s\n", p.c_str());
  std::printf("strandfall validate: %zu files, %zu errors\n", files.size(), problems.size());
  return problems.empty() ? 0 : 1;
}

}  // namespace strandfall
