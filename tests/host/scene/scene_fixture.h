/*
 * Gives scene tests reflected types that their files can name, and a world that reads those files
 * from a private folder. Constructing a SceneWorld registers the types, empties the journal, makes
 * the folder and points the asset database at it, so it has to come before any file is written or
 * loaded. A test then writes files, loads them through scenes() and looks up the result with Find.
 * Probes write to one journal shared by the whole process, so building a second SceneWorld clears
 * what the first one recorded.
 */
#pragma once
// Test-only behaviours and a temporary assets folder for the scene tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/core/asset.h"
#include "host/core/event_hook.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace scene_test {

// A static inside an inline function is one object for the whole program, so every source file
// that includes this header sees the same list.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

// Records its lifecycle calls as "<label>.<call>" and has a field of each kind a scene sets.
class Probe : public host::Behaviour {
 public:
  // Every journal line starts with this, so a scene should give each probe its own label for the
  // order to be readable.
  std::string label;
  int count = 0;
  float speed = 1.5f;
  bool flag = false;
  host::Vector3 offset;
  host::Ref<host::GameObject> target;
  host::Ref<host::Transform> point;
  host::Ref<Probe> buddy;
  std::vector<host::Ref<host::GameObject>> items;
  host::EventHook onHit;
  int hits = 0;
  std::string lastMessage;

  void Awake() override { Journal().push_back(label + ".Awake"); }
  void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
  void Start() override { Journal().push_back(label + ".Start"); }
  void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
  void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
  void Hit() { ++hits; }
  void AddCount(int n) { count += n; }
  void Say(std::string s) { lastMessage = std::move(s); }

  // Scene files address fields and operations by the names given here. hits and lastMessage are
  // left out, as they only record what the operations did.
  static void Reflect(host::TypeBuilder<Probe>& t) {
    t.Field("label", &Probe::label)
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("flag", &Probe::flag)
        .Field("offset", &Probe::offset)
        .Field("target", &Probe::target)
        .Field("point", &Probe::point)
        .Field("buddy", &Probe::buddy)
        .Field("items", &Probe::items)
        .Field("onHit", &Probe::onHit)
        .Op("Hit", &Probe::Hit)
        .Op("AddCount", &Probe::AddCount)
        .Op("Say", &Probe::Say);
  }
};

// Keeps the first instance across loads; a later duplicate removes itself.
class Keeper : public host::Behaviour {
 public:
  // Static, so it outlives any single scene. It is a Ref and not a plain pointer, so it tests
  // false once the object it names is destroyed.
  static inline host::Ref<Keeper> instance;
  void Awake() override {
    if (instance) {
      host::Destroy(gameObject());
      // Returning here leaves instance on the first object and keeps the duplicate from being
      // marked to survive loads.
      return;
    }
    instance = this;
    host::DontDestroyOnLoad(gameObject());
  }
};

// A settings resource, and another kind to check typed loads.
class Bank : public host::Asset {
 public:
  int coins = 0;
  host::Ref<host::GameObject> playerObject;
  static void Reflect(host::TypeBuilder<Bank>& t) {
    t.Field("coins", &Bank::coins).Field("playerObject", &Bank::playerObject);
  }
};
class OtherSettings : public host::Asset {
 public:
  float volume = 1;
  static void Reflect(host::TypeBuilder<OtherSettings>& t) { t.Field("volume", &OtherSettings::volume); }
};

// Runs again for each SceneWorld and in each loader test, so registering the same names repeatedly
// in one process is normal.
inline void RegisterTestTypes() {
  auto& r = host::TypeRegistry::Get();
  r.Register<Probe>("Probe");
  r.Register<Keeper>("Keeper");
  r.Register<Bank>("Bank");
  r.Register<OtherSettings>("OtherSettings");
}

// A world whose assets folder is a fresh temporary directory.
class SceneWorld {
 public:
  SceneWorld() {
    RegisterTestTypes();
    Journal().clear();
    // The process id separates parallel runs and the counter separates worlds within one run, so
    // two worlds alive at once do not share files.
    root_ = std::filesystem::temp_directory_path() /
            ("strandfall-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Process ids get reused, so a folder left behind by a run that was cut short is cleared
    // before use.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    world.engine().Get<host::AssetDatabase>().SetRoot(root_.string());
  }
  ~SceneWorld() { std::filesystem::remove_all(root_); }

  void Write(const std::string& relative, const std::string& text) {
    auto path = root_ / relative;
    // Creates the parent folders first, so a test can write "scenes/Level.yaml" without preparing
    // the folder.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }
  std::string Path(const std::string& relative) const { return (root_ / relative).string(); }
  host::SceneService& scenes() { return world.engine().Get<host::SceneService>(); }
  host::Engine& engine() { return world.engine(); }
  // Looks only in the active scene. "Door/Hinge" is split into the root name "Door" and the rest
  // "Hinge", which the root's transform resolves; without a slash the root itself is returned. The
  // first root with a matching name decides, even if a later one shares it. The result is null
  // when there is no scene or no match.
  host::GameObject* Find(const std::string& path) {
    host::Scene* s = engine().activeScene();
    if (!s) return nullptr;
    size_t slash = path.find('/');
    std::string top = path.substr(0, slash);
    for (host::GameObject* r : s->roots())
      if (r->name() == top) {
        if (slash == std::string::npos) return r;
        host::Transform* t = r->transform().Find(path.substr(slash + 1));
        return t ? &t->gameObject() : nullptr;
      }
    return nullptr;
  }

  host::testing::World world;

 private:
  std::filesystem::path root_;
  static inline int counter_ = 0;
};

}  // namespace scene_test
