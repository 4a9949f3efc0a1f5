#include "host/devtools/scene_reloader.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"
#include "host/devtools/live_objects.h"
#include "host/engine.h"
#include "host/input/input_bindings.h"
#include "host/input/input_system.h"
#include "host/prefs/preference_store.h"
#include "host/render/material.h"
#include "host/render/render_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/prefab_library.h"
#include "host/scene/scene.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "host/scene/yaml_reader.h"

namespace host {

namespace fs = std::filesystem;

struct SceneReloader::Kept {
  Scene* scene = nullptr;  // the rebuilt scene
  std::string playerPath;  // empty: the scene had no player
  Vector3 position;
  Quaternion rotation;
  double timeScale = 1;
  std::vector<std::pair<std::string, int>> prefs;
  Clock::time_point started;
};

namespace {

// The player as the level shows it: the active object tagged "Player", else the one named so.
GameObject* FindPlayer(Engine& engine) {
  GameObject* named = nullptr;
  GameObject* found = nullptr;
  if (Scene* s = engine.activeScene())
    ForEachObjectIn(*s, [&](GameObject& go) {
      if (found || !go.activeInHierarchy()) return;
      if (go.tag() == "Player") found = &go;
      if (!named && go.name() == "Player") named = &go;
    });
  return found ? found : named;
}

// "scenes/Level.yaml" -> {"scenes", "Level"}; sub-folders stay in the name.
std::pair<std::string, std::string> Split(const std::string& rel) {
  const size_t slash = rel.find('/');
  if (slash == std::string::npos) return {"", rel};
  std::string name = rel.substr(slash + 1);
  if (name.size() > 5 && name.compare(name.size() - 5, 5, ".yaml") == 0) name.resize(name.size() - 5);
  return {rel.substr(0, slash), name};
}

// A problem as "file:line:column: what"; one about the file as a whole names the file.
std::string Where(const LoadError& e, const std::string& path) {
  if (e.where.file) return e.ToString();
  return path + ": " + (e.objectPath.empty() ? "" : e.objectPath + ": ") + e.message;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec1, ec2;
  return fs::weakly_canonical(a, ec1) == fs::weakly_canonical(b, ec2) && !ec1 && !ec2;
}

std::string Ms(std::chrono::steady_clock::time_point since) {
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}

}  // namespace

SceneReloader::SceneReloader(Engine& engine) : engine_(engine) {}
SceneReloader::~SceneReloader() = default;

bool SceneReloader::Start(std::string& error) {
  AssetDatabase* db = engine_.Find<AssetDatabase>();
  if (!db) {
    error = "no asset database to watch";
    return false;
  }
  if (!watcher_.Open(db->root(), error)) return false;
  Debug::Log("watch: watching " + db->root() + " for changes");
  return true;
}

void SceneReloader::Poll() {
  if (kept_) FinishRebuild();
  // The folder is read a few dozen times a second, not every frame: a designer cannot tell,
  // and the game's frame does not pay for a system call it does not need.
  const auto now = Clock::now();
  if (queued_.empty() && now - lastRead_ < std::chrono::milliseconds(20)) return;
  lastRead_ = now;
  const size_t before = queued_.size();
  watcher_.Poll(queued_);
  if (watcher_.TakeOverflow())
    Debug::LogWarning("watch: too many changes at once to follow; save the file you changed again to apply it");
  // Only the kinds of file the game reads; editors' swap and backup files are not.
  queued_.erase(std::remove_if(queued_.begin() + static_cast<std::ptrdiff_t>(before), queued_.end(),
                               [](const std::string& f) {
                                 return f.size() < 6 || f.compare(f.size() - 5, 5, ".yaml") != 0 ||
                                        f.find("/.") != std::string::npos || f[0] == '.';
                               }),
                queued_.end());
  std::sort(queued_.begin(), queued_.end());
  queued_.erase(std::unique(queued_.begin(), queued_.end()), queued_.end());
  if (queued_.size() != before) lastChange_ = now;
  if (queued_.empty() || std::chrono::duration<double>(now - lastChange_).count() < debounceSeconds) return;
  std::vector<std::string> files;
  files.swap(queued_);
  Apply(files);
}

void SceneReloader::Report(const std::string& line) {
  errors_.push_back(line);
  Debug::LogError("watch: " + line);
}

void SceneReloader::Apply(const std::vector<std::string>& files) {
  AssetDatabase* db = engine_.Find<AssetDatabase>();
  if (!db) return;
  errors_.clear();
  bool rebuild = false, ok = true;
  std::vector<std::string> applied;
  // Templates and settings first, so the scene check builds with the new ones.
  std::vector<std::string> ordered = files;
  std::stable_sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
    return (Split(a).first == "scenes") < (Split(b).first == "scenes");
  });
  for (const std::string& rel : ordered) {
    const auto [folder, name] = Split(rel);
    const std::string path = db->root() + "/" + rel;
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    bool good = true, rebuilds = false;
    if (!exists) {
      // A deleted file is what an editor does between two steps of a save, or a real removal:
      // either way the running game keeps what it has loaded.
      Debug::Log("watch: " + rel + " was removed; the game keeps what it loaded");
      continue;
    }
    if (folder == "scenes") {
      good = CheckScene(path);
      rebuilds = good && engine_.activeScene() && SameFile(engine_.activeScene()->path(), path);
    } else if (folder == "prefabs") {
      good = ReloadPrefab(name, path);
      rebuilds = good;
    } else if (folder == "resources") {
      good = ReloadResource(name, path);
      rebuilds = good;
    } else if (folder == "settings") {
      good = CheckSettings(path);
      rebuilds = good;
    } else if (folder == "materials") {
      good = ReloadMaterial(name);
    } else if (folder == "animators") {
      good = ReloadAnimator(name, path);
    } else {
      continue;  // build.yaml and other files are read at start-up only
    }
    ok = ok && good;
    rebuild = rebuild || rebuilds;
    if (good) applied.push_back(rel);
  }
  if (!ok) {
    ++rejected_;
    Debug::LogWarning("watch: not applied; the game runs on with what it had (" + std::to_string(errors_.size()) +
                      " problem" + (errors_.size() == 1 ? "" : "s") + ")");
    return;
  }
  if (rebuild) Rebuild();
  if (!applied.empty()) {
    ++reloads_;
    std::string list;
    for (const std::string& a : applied) list += (list.empty() ? "" : ", ") + a;
    Debug::Log("watch: applied " + list);
  }
}

bool SceneReloader::CheckScene(const std::string& path) {
  auto& scenes = engine_.Get<SceneService>();
  LoadErrors errors;
  Scene* scratch = scenes.BuildSceneNow(path, "watch-check", errors);
  if (scratch) engine_.UnloadScene(*scratch);  // never made live
  for (const LoadError& e : errors) Report(Where(e, path));
  if (!scratch && errors.empty()) Report(path + ": cannot be read");
  return scratch && errors.empty();
}

bool SceneReloader::ReloadPrefab(const std::string& name, const std::string& path) {
  auto doc = SceneDocument::Read(path, DocumentKind::Prefab);
  if (!doc->readable || !doc->errors.empty()) {
    for (const LoadError& e : doc->errors) Report(Where(e, path));
    if (doc->errors.empty()) Report(path + ": cannot be read");
    return false;
  }
  PrefabLibrary& library = engine_.Get<SceneService>().prefabs();
  GameObject* old = library.Forget(name);
  std::string why;
  LoadErrors errors;
  GameObject* root = library.Load(name, why, &errors);
  if (!root || !errors.empty()) {
    for (const LoadError& e : errors) Report(Where(e, path));
    if (!root) Report(path + ": " + why);
    library.Forget(name);
    if (old) library.Adopt(name, old);  // the running game keeps the template it had
    return false;
  }
  // Fields typed as a prefab asset point at the new template from now on.
  if (auto* db = engine_.Find<AssetDatabase>())
    for (Asset* a : db->Loaded(typeid(Prefab)))
      if (a->name() == name) static_cast<Prefab*>(a)->SetRoot(root);
  return true;
}

bool SceneReloader::ReloadResource(const std::string& name, const std::string& path) {
  auto& scenes = engine_.Get<SceneService>();
  auto doc = SceneDocument::Read(path, DocumentKind::Resource);
  LoadErrors errors;
  std::unique_ptr<Asset> fresh = BuildResource(*doc, &scenes.prefabs(), errors);
  for (const LoadError& e : errors) Report(Where(e, path));
  if (!fresh || !errors.empty()) {
    if (!fresh && errors.empty()) Report(path + ": cannot be built");
    return false;
  }
  // The loaded asset is updated in place: code that holds it (a settings bank) sees the values.
  Asset* existing = scenes.LoadResource(name);
  if (!existing || existing == fresh.get()) return true;
  LoadErrors late;
  if (!RereadResource(*existing, *doc, &scenes.prefabs(), late)) {
    Debug::LogWarning("watch: " + path + ": its type changed; the loaded one is used until the game restarts");
    return true;
  }
  for (const LoadError& e : late) Report(Where(e, path));
  return late.empty();
}

bool SceneReloader::CheckSettings(const std::string& path) {
  DataNode root;
  std::string error;
  if (!ReadYamlFile(path, root, error)) {
    Report(error);
    return false;
  }
  if (fs::path(path).stem() == "input") {
    InputBindings bindings;
    std::vector<std::string> problems;
    LoadInputBindings(path, bindings, problems);
    for (const std::string& p : problems) Report(p);
    if (!problems.empty()) return false;
    if (auto* input = engine_.Find<InputSystem>()) input->SetBindings(std::move(bindings));
  }
  return true;
}

bool SceneReloader::ReloadMaterial(const std::string& name) {
  auto* render = engine_.Find<RenderSystem>();
  auto* db = engine_.Find<AssetDatabase>();
  if (!render || !db) return true;
  std::string error;
  std::unique_ptr<Material> fresh = render->LoadMaterial(*db, name, error);
  if (!fresh) {
    Report(error.empty() ? db->PathOf("materials", name) + ": cannot be read" : error);
    return false;
  }
  for (Asset* a : db->Loaded(typeid(Material))) {
    if (a->name() != name) continue;
    // Copied into the loaded material, so every renderer that uses it shows the change.
    auto& m = static_cast<Material&>(*a);
    m.SetShader(fresh->shader());
    for (const auto& f : fresh->floats()) m.SetFloat(f.name, f.value);
    for (const auto& c : fresh->colors()) m.SetColor(c.name, c.value);
    for (const auto& t : fresh->textures()) {
      m.SetTexture(t.name, t.texture);
      m.SetTextureOffset(t.name, t.offset);
      m.SetTextureScale(t.name, t.scale);
    }
    const std::vector<std::string> keywords = m.shaderKeywords();
    for (const std::string& k : keywords)
      if (!fresh->IsKeywordEnabled(k)) m.DisableKeyword(k);
    for (const std::string& k : fresh->shaderKeywords()) m.EnableKeyword(k);
  }
  return true;
}

bool SceneReloader::ReloadAnimator(const std::string& name, const std::string& path) {
  std::vector<std::string> problems;
  std::unique_ptr<AnimatorController> fresh = AnimatorController::LoadFile(path, problems);
  for (const std::string& p : problems) Report(p);
  if (!fresh) {
    if (problems.empty()) Report(path + ": cannot be read");
    return false;
  }
  auto* db = engine_.Find<AssetDatabase>();
  if (!db) return true;
  const AnimatorController* old = nullptr;
  for (Asset* a : db->Loaded(typeid(AnimatorController)))
    if (a->name() == name) old = static_cast<AnimatorController*>(a);
  if (!old) return true;  // not in use yet: the next load reads the new file
  std::vector<Ref<Animator>> users;
  ForEachLiveObject(engine_, [&](GameObject& go) {
    std::vector<Animator*> found;
    go.GetComponents(found);
    for (Animator* a : found)
      if (a->runtimeAnimatorController.get() == old) users.emplace_back(a);
  });
  AnimatorController& now = db->Add(name, std::move(fresh));
  // A new controller: each animator rebinds to it on its next step (parameters reset to the
  // controller's defaults, the default state plays).
  for (Ref<Animator>& a : users)
    if (a) a->runtimeAnimatorController = &now;
  return true;
}

void SceneReloader::Rebuild() {
  Scene* active = engine_.activeScene();
  if (!active || active->path().empty()) return;
  auto& scenes = engine_.Get<SceneService>();
  const auto started = Clock::now();
  LoadErrors errors;
  Scene* scene = scenes.BuildSceneNow(active->path(), active->name(), errors);
  if (!scene || !errors.empty()) {
    // Checked a moment ago; a file changed since then waits for its own check.
    for (const LoadError& e : errors) Report(Where(e, active->path()));
    if (scene) engine_.UnloadScene(*scene);
    return;
  }
  auto kept = std::make_unique<Kept>();
  kept->started = started;
  kept->scene = scene;
  if (GameObject* player = FindPlayer(engine_)) {
    kept->playerPath = ObjectPath(*player);
    kept->position = player->transform().position();
    kept->rotation = player->transform().rotation();
  }
  kept->timeScale = engine_.clock().timeScale();
  if (auto* store = PreferenceStore::Find()) kept->prefs = store->All();
  if (active->buildIndex() >= 0) scene->SetBuildIndex(active->buildIndex());
  scenes.Activate(*scene);
  kept_ = std::move(kept);
}

// After the rebuilt scene's first frame (its Starts have placed the player at the spawn point
// and may have written progress): put back what the designer had.
void SceneReloader::FinishRebuild() {
  std::unique_ptr<Kept> kept = std::move(kept_);
  // The game may have switched scenes in that frame: then there is nothing to put back into.
  if (engine_.activeScene() != kept->scene) return;
  std::string placed = "no player";
  if (!kept->playerPath.empty()) {
    GameObject* player = FindLiveObject(engine_, kept->playerPath);
    if (!player || !player->activeInHierarchy()) player = FindPlayer(engine_);
    if (player) {
      player->transform().SetPositionAndRotation(kept->position, kept->rotation);
      placed = "player kept at its place";
    }
  }
  engine_.clock().SetTimeScale(kept->timeScale);
  int putBack = 0;
  if (auto* store = PreferenceStore::Find()) {
    std::map<std::string, int> before(kept->prefs.begin(), kept->prefs.end());
    for (const auto& [key, value] : store->All()) {
      auto it = before.find(key);
      if (it == before.end()) {
        store->DeleteKey(key);
        ++putBack;
      } else if (it->second != value) {
        store->SetInt(key, it->second);
        ++putBack;
      }
    }
    for (const auto& [key, value] : before)
      if (store->GetInt(key, value) != value || !store->HasKey(key)) {
        store->SetInt(key, value);
        ++putBack;
      }
  }
  Debug::Log("watch: rebuilt scene '" + (engine_.activeScene() ? engine_.activeScene()->name() : std::string("?")) +
             "' in " + Ms(kept->started) + ", " + placed +
             (putBack ? ", " + std::to_string(putBack) + " stored keys the scene wrote put back" : ""));
}

}  // namespace host
