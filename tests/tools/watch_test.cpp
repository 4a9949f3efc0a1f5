// Live editing (`--watch`): a copy of a fixture level is edited while the game runs, in-process
// through the reloader and as a designer runs it, through `strandfall sim --watch`.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"
#include "host/devtools/file_watcher.h"
#include "host/devtools/live_objects.h"
#include "host/devtools/scene_reloader.h"
#include "host/physics/box_collider.h"
#include "host/prefs/preference_store.h"
#include "host/render/material.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Copies a fixture level to a temporary folder, loads it and edits its files while frames run,
// checking what the reloader applies, refuses and leaves alone. WatchedLevel ties the copy, the
// world and the reloader together, and its RunUntil polls and steps until an edit shows. Scene
// edits mostly pass through Read, Replace and Write, so a test changes one piece of known text. A
// rebuild makes new objects, so tests look them up again afterwards, and an unchanged pointer
// serves as proof that nothing was rebuilt. FileWatcher is also tested alone, and SimWatch and Cli
// drive the real binary in separate processes.
std::string Read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The temporary stream is destroyed at the end of the statement, so the text is flushed and the
// file closed when this returns. The stream does not create folders, which is why tests make a new
// one before writing into it.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::trunc) << text; }

// Changes the first match only. A missing `from` marks the test as failed, so a fixture that has
// drifted is noticed, but the text comes back unchanged and the test goes on.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A private copy of the enemy fixture level (floor, wall, player, one guard).
struct LevelCopy {
  fs::path root;
  fs::path scene;
  // The process id and test name keep parallel tests apart, and the first removal clears what a
  // crashed run left. It must be built inside a running test, since the current test info is null
  // elsewhere, and once per test, since a second copy would wipe the first one's folder.
  explicit LevelCopy(const std::string& fixture = "enemy", const std::string& level = "EnemyLevel") {
    root = fs::temp_directory_path() / ("strandfall-watch-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::copy(std::string(STRANDFALL_TEST_DIR) + "/fixtures/" + fixture, root, fs::copy_options::recursive);
    scene = root / "scenes" / (level + ".yaml");
  }
  ~LevelCopy() {
    // With an error code the removal reports failure instead of throwing, and an exception leaving
    // a destructor would end the whole test program.
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// Member order matters: the reloader is built from the world's engine, so the world must be
// declared before it. Destruction runs backwards, so the reloader and the world are gone before
// the folder is deleted.
struct WatchedLevel {
  LevelCopy copy;
  host::testing::World world;
  host::SceneReloader reloader{world.engine()};

  // The asset root is set before the scene is loaded from that copy, and one frame runs before the
  // reloader starts, so watching begins on a level that is already running. The flow tests rely on
  // that frame having let the game manager write its key.
  explicit WatchedLevel(const std::string& fixture = "enemy", const std::string& level = "EnemyLevel")
      : copy(fixture, level) {
    host::AssetDatabase::Get().SetRoot(copy.root.string());
    host::SceneService::Get().LoadSceneFile(copy.scene.string());
    world.Step();
    std::string error;
    EXPECT_TRUE(reloader.Start(error)) << error;
  }
  // Searches the live objects on each call, so after a rebuild it gives the new object. Callers
  // check for null.
  host::GameObject* Find(const std::string& path) { return host::FindLiveObject(world.engine(), path); }
  // Reads the field by name through the type registry. While the enemy or the type cannot be found
  // it gives -1, so it can be polled without a check first.
  float SightDistance() {
    host::GameObject* enemy = Find("Enemy");
    const host::TypeInfo* type = host::TypeRegistry::Get().Find("AIData");
    if (!enemy || !type) return -1;
    float v = -1;
    type->FindField("sightDistance")->write(*enemy->GetComponent(*type)).AsFloat(v);
    return v;
  }
  // Runs frames (the reloader polled before each, as the game loop does) until `done` holds;
  // the deadline is only there so a broken build fails instead of hanging.
  bool RunUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      reloader.Poll();
      world.Step();
      // Checked after the step, so even a condition that already holds costs one frame. At 5 ms of
      // sleep a round, the 10 s allow at most about 2000 rounds.
      if (done()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
};

TEST(Watch, EditsApplyWhileTheGameRunsAndABrokenFileIsReportedWithoutTouchingIt) {
  WatchedLevel w;
  auto* store = host::PreferenceStore::Find();
  ASSERT_NE(store, nullptr);
  store->SetInt("LevelUnlocked", 7);
  // The whole store is copied here and compared at the end of the test, after two rebuilds and
  // three refusals.
  const auto storedBefore = store->All();
  // The designer has walked the player somewhere and turned it.
  host::GameObject* player = w.Find("Player");
  ASSERT_NE(player, nullptr);
  const host::Vector3 walkedTo{4, 1, -18};
  player->transform().SetPositionAndRotation(walkedTo, host::Quaternion::Euler(0, 35, 0));
  const double timeBefore = w.world.engine().clock().time();
  const std::string original = Read(w.copy.scene);

  // Move the wall and give the guard a longer sight.
  std::string edited = Replace(original, "position: [0, 1.5, -8]", "position: [6, 1.5, -8]");
  edited = Replace(edited, "AIData: {maxPatrolWaitTime: 1.5,", "AIData: {sightDistance: 21, maxPatrolWaitTime: 1.5,");
  Write(w.copy.scene, edited);
  // All three conditions must hold in the same frame, so the wait cannot end on the moved wall
  // alone while the reloader still reports that it is waiting.
  ASSERT_TRUE(w.RunUntil([&] {
    host::GameObject* wall = w.Find("Wall");
    return wall && wall->transform().position().x == 6 && w.reloader.waiting() == false && w.SightDistance() == 21;
  }));
  w.world.Step();  // the frame after the rebuild puts back what the designer had
  w.reloader.Poll();
  // The rebuild replaced the scene's objects, so the earlier pointer must not be used again.
  player = w.Find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_NEAR(host::Vector3::Distance(player->transform().position(), walkedTo), 0, 1e-3f);
  // The angle went through a quaternion and back, so it is compared with a small tolerance.
  EXPECT_NEAR(player->transform().eulerAngles().y, 35, 0.05f);
  EXPECT_GT(w.world.engine().clock().time(), timeBefore);  // the clock went on, not reset
  EXPECT_TRUE(w.reloader.errors().empty());
  // Both changes were saved in one write and count as one reload.
  EXPECT_EQ(w.reloader.reloads(), 1);

  // A broken file: reported with line and column; the running level is untouched.
  const host::GameObject* wallBefore = w.Find("Wall");
  const uint64_t frame = w.world.engine().clock().frameCount();
  // The closing bracket is missing. The broken text says 9 where the running level has 6, so a
  // partly applied file would show in the wall's position below.
  Write(w.copy.scene, Replace(edited, "position: [6, 1.5, -8]", "position: [9, 1.5, -8"));
  ASSERT_TRUE(w.RunUntil([&] { return !w.reloader.errors().empty(); }));
  ASSERT_EQ(w.reloader.errors().size(), 1u);
  EXPECT_NE(w.reloader.errors()[0].find("EnemyLevel.yaml:10:38: YAML syntax error"), std::string::npos)
      << w.reloader.errors()[0];
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "EnemyLevel.yaml:10:38:"));
  w.world.Step(10);
  // RunUntil has stepped at least once before these 10 frames, so the count must be strictly past
  // frame + 10.
  EXPECT_GT(w.world.engine().clock().frameCount(), frame + 10);
  EXPECT_EQ(w.Find("Wall"), wallBefore);
  EXPECT_EQ(wallBefore->transform().position().x, 6);

  // An unknown field is refused the same way, with its place in the file.
  Write(w.copy.scene, Replace(edited, "sightDistance: 21", "sightDistanse: 30"));
  // errors() still holds the previous problem, so waiting for it to fill would end at once.
  // rejected() adds up over the reloader's life: the syntax error made it 1, this makes it 2 and
  // the empty file 3.
  ASSERT_TRUE(w.RunUntil([&] { return w.reloader.rejected() == 2; }));
  ASSERT_FALSE(w.reloader.errors().empty());
  EXPECT_NE(w.reloader.errors()[0].find("EnemyLevel.yaml:29:33: Enemy: unknown field 'sightDistanse' on AIData"),
            std::string::npos)
      << w.reloader.errors()[0];
  EXPECT_EQ(w.SightDistance(), 21);

  // An editor that empties the file before writing it: refused, naming the file and its first line.
  Write(w.copy.scene, "");
  ASSERT_TRUE(w.RunUntil([&] { return w.reloader.rejected() == 3; }));
  ASSERT_FALSE(w.reloader.errors().empty());
  // rfind with position 0 tests for a prefix: the message has to begin with the full path of the
  // scene file.
  EXPECT_EQ(w.reloader.errors()[0].rfind(w.copy.scene.string() + ":1:1: the scene file is empty", 0), 0u)
      << w.reloader.errors()[0];
  EXPECT_EQ(w.Find("Wall"), wallBefore);

  // Fixed: applied, the problems are gone.
  Write(w.copy.scene, Replace(edited, "position: [6, 1.5, -8]", "position: [9, 1.5, -8]"));
  // 9 differs from the 6 of the running level, so the wait can only end once the corrected file is
  // applied.
  ASSERT_TRUE(w.RunUntil([&] {
    host::GameObject* wall = w.Find("Wall");
    return wall && wall->transform().position().x == 9;
  }));
  EXPECT_TRUE(w.reloader.errors().empty());
  w.world.Step();
  w.reloader.Poll();
  EXPECT_EQ(store->All(), storedBefore);  // the store is as it was
  EXPECT_NEAR(host::Vector3::Distance(w.Find("Player")->transform().position(), walkedTo), 0, 1e-3f);
}

TEST(Watch, AFileSavedInTwoStepsIsCheckedOnceWhenItHasSettled) {
  WatchedLevel w;
  const std::string original = Read(w.copy.scene);
  const std::string edited = Replace(original, "position: [0, 1.5, -8]", "position: [-5, 1.5, -8]");
  // An editor that truncates, writes half, then the rest.
  {
    // The flush puts the first half on disk while the stream stays open, and the pause gives the
    // poll below a chance to see half a file. The rest is sure to be on disk only when the stream
    // closes at the end of the block.
    std::ofstream out(w.copy.scene, std::ios::trunc);
    out << edited.substr(0, edited.size() / 2) << std::flush;
    std::this_thread::sleep_for(30ms);
    w.reloader.Poll();  // the game polls meanwhile
    out << edited.substr(edited.size() / 2);
  }
  ASSERT_TRUE(w.RunUntil([&] { return w.Find("Wall") && w.Find("Wall")->transform().position().x == -5; }));
  // The final position alone would not show that the half-written file was checked and refused on
  // the way, so the count and the log are examined too.
  EXPECT_EQ(w.reloader.rejected(), 0);
  EXPECT_FALSE(w.world.log().Contains(host::LogLevel::Error, "watch:"));
}

TEST(Watch, AChangedMaterialIsAppliedToTheLoadedOneWithoutARebuild) {
  WatchedLevel w;
  fs::create_directories(w.copy.root / "materials");
  Write(w.copy.root / "materials" / "Probe.yaml", "shader: Standard\ncolor: [1, 0, 0, 1]\n");
  // The material is loaded while its file still says red. The wait below reads this same object,
  // so it ends only if the new colour is written into it.
  host::Material* m = host::AssetDatabase::Get().Find<host::Material>("Probe");
  ASSERT_NE(m, nullptr);
  const host::GameObject* wall = w.Find("Wall");
  Write(w.copy.root / "materials" / "Probe.yaml", "shader: Standard\ncolor: [0, 0, 1, 1]\n");
  ASSERT_TRUE(w.RunUntil([&] { return m->color() == host::Color(0, 0, 1, 1); }));
  EXPECT_EQ(host::AssetDatabase::Get().Find<host::Material>("Probe"), m);  // the same object
  EXPECT_EQ(w.Find("Wall"), wall);                                         // no rebuild
  // A broken material keeps the loaded one as it is.
  Write(w.copy.root / "materials" / "Probe.yaml", "shader: Standard\ncolor: [0, 1, 0, 1]\nflaots: {}\n");
  ASSERT_TRUE(w.RunUntil([&] { return !w.reloader.errors().empty(); }));
  EXPECT_NE(w.reloader.errors()[0].find("Probe.yaml:3:"), std::string::npos) << w.reloader.errors()[0];
  EXPECT_EQ(m->color(), host::Color(0, 0, 1, 1));
}

// The flow fixture's level: its game manager marks the help as seen ("Help" = 1) when it starts.
TEST(Watch, WhatTheRebuiltSceneWritesToTheStoreIsPutBack) {
  WatchedLevel w("flow", "Gameplay_1");
  auto* store = host::PreferenceStore::Find();
  // The game manager already wrote this during the frame run in the WatchedLevel constructor.
  ASSERT_EQ(store->GetInt("Help"), 1);
  store->DeleteKey("Help");  // the designer is testing the first-time help
  store->SetInt("Currency", 250);
  const auto storedBefore = store->All();
  // The appended entry becomes one more object in the scene, so finding Marker proves that the
  // rebuild took place.
  Write(w.copy.scene, Read(w.copy.scene) + "\n  - name: Marker\n");
  ASSERT_TRUE(w.RunUntil([&] { return w.Find("Marker") != nullptr; }));
  w.reloader.Poll();  // after the rebuilt scene's first frame
  EXPECT_EQ(store->All(), storedBefore);
  EXPECT_FALSE(store->HasKey("Help"));
  // The count is 1 because Help was the only key to restore: Currency was changed by the test
  // before the rebuild and has to stay at 250.
  EXPECT_TRUE(w.world.log().Contains("1 stored keys the scene wrote put back"));
}

TEST(Watch, AChangedPrefabOrResourceRebuildsWithTheNewOneAndABrokenOneKeepsTheOld) {
  WatchedLevel w("flow", "Gameplay_1");
  auto& scenes = host::SceneService::Get();
  std::string why;
  // The prefab and the resource are loaded before their files change, so the test covers replacing
  // things already in use.
  host::GameObject* hero = scenes.prefabs().Load("Hero", why);
  ASSERT_NE(hero, nullptr) << why;
  host::Asset* bank = scenes.LoadResource("PlayerBank");
  ASSERT_NE(bank, nullptr);
  const fs::path prefab = w.copy.root / "prefabs" / "Hero.yaml";
  Write(prefab, Read(prefab) + "  components:\n    - BoxCollider: {size: [1, 2, 1]}\n");
  const fs::path resource = w.copy.root / "resources" / "PlayerBank.yaml";
  Write(resource, Replace(Read(resource), "maxHealth: 180", "maxHealth: 240"));
  // Both files are written before the next poll, and a single rebuild is expected to take in the
  // two changes.
  ASSERT_TRUE(w.RunUntil([&] { return w.reloader.reloads() == 1; }));
  // The prefab is fetched again because a changed one is replaced by a new object, unlike the
  // resource below, which keeps its address and gets new values.
  host::GameObject* newHero = scenes.prefabs().Loaded("Hero");
  ASSERT_NE(newHero, nullptr);
  EXPECT_NE(newHero->GetComponent<host::BoxCollider>(), nullptr);
  // The loaded settings asset is the same object, with the new values.
  EXPECT_EQ(scenes.LoadResource("PlayerBank"), bank);
  const host::TypeInfo* type = host::TypeRegistry::Get().TypeOf(*bank);
  ASSERT_NE(type, nullptr);
  EXPECT_NE(type->FindField("players")->write(*bank).ToString().find("240"), std::string::npos);

  Write(prefab, "prefab: Hero\nroot:\n  name: Hero\n  components:\n    - NoSuchComponent: {}\n");
  ASSERT_TRUE(w.RunUntil([&] { return w.reloader.rejected() == 1; }));
  ASSERT_FALSE(w.reloader.errors().empty());
  EXPECT_NE(w.reloader.errors()[0].find("Hero.yaml:5:"), std::string::npos) << w.reloader.errors()[0];
  EXPECT_EQ(scenes.prefabs().Loaded("Hero"), newHero);
}

TEST(Watch, AChangedAnimatorControllerIsTakenUpByTheAnimatorsUsingIt) {
  WatchedLevel w;
  fs::create_directories(w.copy.root / "animators");
  const fs::path file = w.copy.root / "animators" / "Probe.yaml";
  Write(file, "defaultState: Idle\nstates:\n  - {name: Idle, clip: idle}\n");
  auto* controller = host::AssetDatabase::Get().Find<host::AnimatorController>("Probe");
  ASSERT_NE(controller, nullptr);
  host::GameObject& dino = w.world.engine().CreateGameObject("Dino", w.world.engine().activeScene());
  auto* animator = dino.AddComponent<host::Animator>();
  animator->runtimeAnimatorController = controller;
  // The animator needs a frame with its controller before it reports the default state.
  w.world.Step();
  ASSERT_EQ(animator->currentStateName(), "Idle");
  Write(file, "defaultState: Walk\nstates:\n  - {name: Idle, clip: idle}\n  - {name: Walk, clip: walk}\n");
  // The same animator is read throughout. It has to move to the new default state by itself, with
  // no rebuild to create it afresh.
  ASSERT_TRUE(w.RunUntil([&] { return animator->currentStateName() == "Walk"; }));
  // A broken controller is refused; the animators keep the one they have.
  Write(file, "defaultState: Run\nstates:\n  - {name: Idle, clip: idle}\n");
  ASSERT_TRUE(w.RunUntil([&] { return !w.reloader.errors().empty(); }));
  // One more frame after the refusal, so that a controller swapped in by mistake would have time
  // to show.
  w.world.Step();
  EXPECT_EQ(animator->currentStateName(), "Walk");
}

TEST(Watch, FileWatcherSeesWritesRenamesAndNewFolders) {
  LevelCopy copy;
  host::FileWatcher watcher;
  std::string error;
  // Opened before any of the writes below, which are the changes it has to see.
  ASSERT_TRUE(watcher.Open(copy.root.string(), error)) << error;
  std::vector<std::string> changed;
  Write(copy.scene, Read(copy.scene) + "\n");
  Write(copy.root / "prefabs" / ".Wall.yaml.swp", "x");
  Write(copy.root / "prefabs" / "tmp", "shader: Unlit\n");
  fs::rename(copy.root / "prefabs" / "tmp", copy.root / "prefabs" / "Saved.yaml");  // save by rename
  fs::create_directories(copy.root / "materials" / "sub");
  std::this_thread::sleep_for(20ms);
  // This poll must come before New.yaml is written: it lets the watcher learn of the folders just
  // created, so that a file appearing inside them is noticed by the next poll.
  watcher.Poll(changed);
  Write(copy.root / "materials" / "sub" / "New.yaml", "shader: Unlit\n");
  watcher.Poll(changed);
  // Poll adds to the list without clearing it, so results of both calls are looked up here. Paths
  // are relative to the opened folder.
  auto has = [&](const std::string& f) { return std::find(changed.begin(), changed.end(), f) != changed.end(); };
  EXPECT_TRUE(has("scenes/EnemyLevel.yaml"));
  EXPECT_TRUE(has("prefabs/Saved.yaml"));
  EXPECT_TRUE(has("materials/sub/New.yaml"));
  // Emptying and then writing a file can raise several events, yet the path must be listed once.
  EXPECT_EQ(std::count(changed.begin(), changed.end(), "scenes/EnemyLevel.yaml"), 1);
  host::FileWatcher none;
  EXPECT_FALSE(none.Open((copy.root / "missing").string(), error));
  EXPECT_NE(error.find("not a folder"), std::string::npos);
}

// As a designer runs it: `strandfall sim --watch` in a child process, its log read line by line.
class SimWatch {
 public:
  // The child sends its output and errors into one pipe that the parent reads. If the pipe cannot
  // be made, pid_ and out_ keep their initial values, so WaitFor gives false and Stop does
  // nothing.
  SimWatch(const LevelCopy& copy, const fs::path& data) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], 1);
      ::dup2(fds[1], 2);
      ::close(fds[0]);
      // These strings are named so that the pointers handed to execl stay valid until the call.
      const std::string bin = std::string(STRANDFALL_BIN_DIR) + "/strandfall";
      const std::string scene = copy.scene.string(), assets = copy.root.string(), dir = data.string();
      ::execl(bin.c_str(), bin.c_str(), "sim", scene.c_str(), "--watch", "--seconds", "30", "--assets", assets.c_str(),
              "--data-dir", dir.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its write end, so reading reaches the end of the output once the child
    // has exited.
    out_ = ::fdopen(fds[0], "r");
  }
  ~SimWatch() { Stop(); }
  // Reads until a line holds `text`; false at the end of the output or after the deadline.
  bool WaitFor(const std::string& text) {
    // The deadline is checked between lines. fgets itself waits for a line or the end of the
    // output, which the child's own limit of 30 seconds brings about.
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    char line[4096];
    while (out_ && std::chrono::steady_clock::now() < deadline && std::fgets(line, sizeof line, out_)) {
      // Lines are kept whether they match or not, so log() holds all that was read. A matched line
      // is used up: waiting for the same text again needs a new occurrence.
      log_ += line;
      if (std::string(line).find(text) != std::string::npos) return true;
    }
    return false;
  }
  const std::string& log() const { return log_; }
  // The run would end on its own after its seconds; a test that is done stops it.
  void Stop() {
    // The guard matters because kill with -1 would signal every process this user may signal.
    // Waiting for the child means it has ended, and can write nothing more, when Stop returns.
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      ::waitpid(pid_, nullptr, 0);
      // Resetting the fields makes a second call harmless, as when a test calls Stop and the
      // destructor then does too.
      pid_ = -1;
    }
    if (out_) std::fclose(out_);
    out_ = nullptr;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  std::string log_;
};

// Runs the command to its end and returns output and errors together. The exit status is dropped,
// and a command that could not be started gives an empty string. The arguments pass through the
// shell as they are.
std::string Cli(const std::string& args) {
  std::string out;
  FILE* p = ::popen((std::string(STRANDFALL_BIN_DIR) + "/strandfall " + args + " 2>&1").c_str(), "r");
  char buf[4096];
  size_t n;
  while (p && (n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  if (p) ::pclose(p);
  return out;
}

TEST(Watch, SimWatchAppliesEditsReportsABrokenFileAndKeepsTheStore) {
  LevelCopy copy;
  // The data folder lies inside the level copy, so it is deleted along with it.
  const fs::path data = copy.root / "data";
  fs::create_directories(data);
  Cli("prefs set LevelUnlocked 4 --data-dir " + data.string());
  const std::string storedBefore = Cli("prefs list --data-dir " + data.string());
  // Without this check, two empty listings would compare equal at the end and prove nothing.
  ASSERT_NE(storedBefore.find("LevelUnlocked"), std::string::npos) << storedBefore;
  const std::string original = Read(copy.scene);
  {
    SimWatch sim(copy, data);
    ASSERT_TRUE(sim.WaitFor("watch: watching")) << sim.log();
    Write(copy.scene, Replace(original, "position: [0, 1.5, -8]", "position: [2, 1.5, -8]"));
    ASSERT_TRUE(sim.WaitFor("watch: rebuilt scene 'EnemyLevel'")) << sim.log();
    // The log is searched without reading further, so this text must arrive no later than the line
    // that ended the wait.
    EXPECT_NE(sim.log().find("player kept at its place"), std::string::npos) << sim.log();
    Write(copy.scene, Replace(original, "position: [0, 1.5, -8]", "position: [2, 1.5, -8"));
    ASSERT_TRUE(sim.WaitFor("watch: not applied")) << sim.log();
    EXPECT_NE(sim.log().find("EnemyLevel.yaml:10:38: YAML syntax error"), std::string::npos) << sim.log();
    // The original puts the wall back from 2 to 0, a real change for the running level, so a
    // second rebuild line is due.
    Write(copy.scene, original);
    ASSERT_TRUE(sim.WaitFor("watch: rebuilt scene 'EnemyLevel'")) << sim.log();
    // The child is stopped before the store is listed, so the comparison also covers anything it
    // wrote while shutting down.
    sim.Stop();
  }
  EXPECT_EQ(Cli("prefs list --data-dir " + data.string()), storedBefore);
}

}  // namespace
