#pragma once
// SceneService: loads scenes by name or build index, switching at the start of the next frame
// (the old scene gets OnDisable/OnDestroy, then the new one Awake/OnEnable, then its Starts).
// Asynchronous loads read and check the file on a loader thread and build the objects on the
// main thread a slice at a time, so no frame is held up for long. Objects marked
// DontDestroyOnLoad live in the engine's persistent scene and are not touched by a switch.
// It also keeps the prefab templates and the settings resources (Resources::Load).
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/engine.h"
#include "host/scene/async_operation.h"
#include "host/scene/build_list.h"
#include "host/scene/load_error.h"
#include "host/scene/prefab_library.h"
#include "host/scene/resources.h"
#include "host/scene/scene_manager.h"

namespace host {

class Asset;
class SceneBuilder;
class SceneDocument;

// How an asynchronous load spreads its main-thread work over frames.
struct AsyncLoadPolicy {
  double sliceMilliseconds = 6.0;  // real time of building per frame (the frame's budget is ~8 ms)
  // > 0: build this many steps (objects or components' fields) per frame instead of timing the
  // work, and have the first frame wait for the loader thread, so headless runs on the virtual
  // clock switch scenes in the same frame on every machine.
  int stepsPerFrame = 0;
};

class SceneService : public Service {
 public:
  explicit SceneService(Engine& engine);
  ~SceneService() override;

  static SceneService& Get();  // the current engine's
  static SceneService* Find();

  // The build list, read from <assets>/build.yaml on first use.
  const BuildList& buildList();
  void SetBuildList(std::vector<std::string> scenes);
  // Reads the build list again; errors (also logged) say what is wrong with the file.
  bool ReloadBuildList(LoadErrors* errors = nullptr);
  // <assets>/scenes/<name>.yaml
  std::string ScenePath(const std::string& name) const;

  // The switch happens at the start of the next frame. A name or index the build does not
  // contain is a logged error and the current scene keeps running (returns false).
  bool LoadScene(const std::string& name);
  bool LoadScene(int buildIndex);
  // A scene file outside the build (tools and tests); switches at the start of the next frame.
  bool LoadSceneFile(const std::string& path);
  // Never null: a refused request gives an operation that is done and failed().
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  Scene* GetActiveScene() const { return engine_.activeScene(); }
  bool switchPending() const { return pending_ != nullptr || !async_.empty(); }

  // Reads and builds a scene file into a new scene that is not live (validate, benchmarks).
  // Returns null when the file cannot be read; `errors` gets every problem found.
  Scene* BuildSceneNow(const std::string& path, const std::string& name, LoadErrors& errors);
  // Unloads the current scenes and makes `scene` the live, active one.
  void Activate(Scene& scene);

  PrefabLibrary& prefabs() { return prefabs_; }

  // Settings resources from <assets>/resources/<name>.yaml, kept once loaded. Null when the
  // file is missing or cannot be built; nothing is kept then, so a later call reads again.
  Asset* LoadResource(const std::string& name, std::string* why = nullptr, LoadErrors* errors = nullptr);
  void AddResource(const std::string& name, std::unique_ptr<Asset> asset);

  void SetAsyncPolicy(AsyncLoadPolicy policy) { policy_ = policy; }
  const AsyncLoadPolicy& asyncPolicy() const { return policy_; }
  // The longest main-thread slice of asynchronous loading so far, in milliseconds (real time).
  double longestAsyncSliceMs() const { return longestSliceMs_; }
  void ResetAsyncStats() { longestSliceMs_ = 0; }

  void OnFrameBegin() override;

 private:
  struct Request;
  std::shared_ptr<AsyncOperation> StartAsync(const std::string& name, int buildIndex, const std::string& path);
  void Cancel(Request& request, const std::string& why);
  void RunPendingSwitch();
  bool AdvanceAsync();  // false when the head operation cannot go on this frame
  void Fail(Request& request, const std::string& why);
  bool Resolve(const std::string& name, int index, std::string& outName, int& outIndex);
  void LogErrors(const LoadErrors& errors);

  Engine& engine_;
  PrefabLibrary prefabs_;
  BuildList build_;
  bool buildRead_ = false;
  std::unique_ptr<Request> pending_;            // the synchronous switch for the next frame
  std::deque<std::unique_ptr<Request>> async_;  // in request order; only the head builds
  std::map<std::string, std::unique_ptr<Asset>> resources_;
  AsyncLoadPolicy policy_;
  double longestSliceMs_ = 0;
};

}  // namespace host
