/*
 * Turns requests for scenes into live scenes, one step at each frame start. A synchronous request
 * waits in `pending_` until OnFrameBegin, which drops the queued asynchronous loads and builds it
 * whole. Asynchronous requests queue in `async_`: a loader thread reads the documents, then the
 * main thread hands over the prefabs, builds the head request in slices and activates the result.
 * Both paths end in Activate, which unloads the old scenes before making the new one live.
 * Resources are built on first request and kept by name.
 */
#include "host/scene/scene_service.h"

#include <functional>

#include "host/core/asset.h"
#include "host/core/log.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"

namespace host {

namespace {

using SteadyClock = std::chrono::steady_clock;

double MillisecondsSince(SteadyClock::time_point t0) {
  return std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
}

// What the loader thread hands back: the scene's document and those of the prefabs it uses.
struct ReadResult {
  std::shared_ptr<SceneDocument> scene;
  std::vector<std::pair<std::string, std::shared_ptr<SceneDocument>>> prefabs;
};

// Walks a work list of documents, starting with the scene. `known` is this thread's own copy, so
// nothing is shared with the main thread. If the scene uses A twice, A uses B and B uses A, then A
// and B are each read once and the walk ends.
ReadResult ReadOffThread(const std::string& path, const std::string& prefabRoot, std::set<std::string> known) {
  ReadResult r;
  r.scene = SceneDocument::Read(path, DocumentKind::Scene);
  // Prefabs the scene (and its prefabs) use, read here too so the main thread only builds.
  std::vector<std::shared_ptr<SceneDocument>> todo{r.scene};
  while (!todo.empty()) {
    auto doc = todo.back();
    todo.pop_back();
    // An unreadable document is still returned to the caller, but has no objects worth following.
    if (!doc->readable) continue;
    for (const ObjectPlan& o : doc->objects) {
      if (o.prefab.empty() || known.count(o.prefab) || !IsSafeAssetName(o.prefab)) continue;
      // Marked before its own objects are looked at, so prefabs that refer to each other cannot
      // loop.
      known.insert(o.prefab);
      auto p = SceneDocument::Read(prefabRoot + "/" + o.prefab + ".yaml", DocumentKind::Prefab);
      r.prefabs.emplace_back(o.prefab, p);
      todo.push_back(p);
    }
  }
  return r;
}

}  // namespace

// One load, from request to activation. A synchronous switch fills in only the name, path and
// build index; the other fields carry an asynchronous load from frame to frame.
struct SceneService::Request {
  std::string name;
  std::string path;
  int buildIndex = -1;
  std::shared_ptr<AsyncOperation> op;  // null for a synchronous switch
  std::future<ReadResult> reading;
  ReadResult read;
  // A future gives its result only once, so this flag tells later frames to use `read` instead of
  // `reading`.
  bool haveRead = false;
  Scene* scene = nullptr;  // being built, not live
  std::unique_ptr<SceneBuilder> builder;
};

SceneService::SceneService(Engine& engine) : engine_(engine), prefabs_(engine) {
  if (AssetDatabase* db = engine.Find<AssetDatabase>()) {
    // Fields of type Ref<Prefab> find templates through the asset database.
    db->AddLoader(typeid(Prefab), [this](const std::string& name, std::string& error) -> std::unique_ptr<Asset> {
      GameObject* root = prefabs_.Load(name, error);
      if (!root) return nullptr;
      auto p = std::make_unique<Prefab>();
      p->SetRoot(root);
      return p;
    });
  }
  // Headless runs on the virtual clock switch scenes at the same frame on every machine.
  if (engine.options().virtualClock) policy_.stepsPerFrame = 400;
}

SceneService::~SceneService() {
  // Loader threads only read files; let them finish before the requests go away.
  for (auto& r : async_)
    if (r->reading.valid()) r->reading.wait();
}

SceneService& SceneService::Get() { return Engine::current().Get<SceneService>(); }

SceneService* SceneService::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<SceneService>() : nullptr;
}

void SceneService::LogErrors(const LoadErrors& errors) {
  for (const LoadError& e : errors) Debug::LogError(e.ToString());
}

// ---- build list ------------------------------------------------------------------------------

const BuildList& SceneService::buildList() {
  if (!buildRead_) ReloadBuildList();
  return build_;
}

void SceneService::SetBuildList(std::vector<std::string> scenes) {
  build_.Set(std::move(scenes));
  // Counts as read, or the next buildList() would replace this list with the one from the file.
  buildRead_ = true;
}

bool SceneService::ReloadBuildList(LoadErrors* errors) {
  // Set before reading, so a missing or broken file is not read and logged again at each
  // buildList() call.
  buildRead_ = true;
  AssetDatabase* db = engine_.Find<AssetDatabase>();
  std::string path = (db ? db->root() : AssetDatabase::DefaultRoot()) + "/build.yaml";
  LoadErrors found;
  bool ok = build_.Read(path, found);
  LogErrors(found);
  if (errors) errors->insert(errors->end(), found.begin(), found.end());
  return ok;
}

std::string SceneService::ScenePath(const std::string& name) const {
  AssetDatabase* db = engine_.Find<AssetDatabase>();
  return (db ? db->root() : AssetDatabase::DefaultRoot()) + "/scenes/" + name + ".yaml";
}

// An empty name selects by index; otherwise `index` is ignored, which is why the name overloads
// pass -1. The outputs are written only on success, so callers must not use them after a false
// return.
bool SceneService::Resolve(const std::string& name, int index, std::string& outName, int& outIndex) {
  const BuildList& build = buildList();
  if (name.empty()) {
    const std::string* n = build.NameAt(index);
    if (!n) {
      Debug::LogError("Cannot load scene with build index " + std::to_string(index) + ": the build has " +
                      std::to_string(build.count()) + " scenes (assets/build.yaml)");
      return false;
    }
    outName = *n;
    outIndex = index;
    return true;
  }
  int i = build.IndexOf(name);
  if (i < 0) {
    Debug::LogError("Scene '" + name +
                    "' couldn't be loaded because it is not in the build (add it to assets/build.yaml)");
    return false;
  }
  outName = name;
  outIndex = i;
  return true;
}

// ---- requests --------------------------------------------------------------------------------

bool SceneService::LoadScene(const std::string& name) {
  std::string n;
  int i;
  if (!Resolve(name, -1, n, i)) return false;
  // Replaces a request still waiting for the next frame. A refused name returned above, so it
  // leaves that earlier request in place.
  pending_ = std::make_unique<Request>();
  pending_->name = n;
  pending_->buildIndex = i;
  pending_->path = ScenePath(n);
  return true;
}

bool SceneService::LoadScene(int buildIndex) {
  std::string n;
  int i;
  if (!Resolve("", buildIndex, n, i)) return false;
  pending_ = std::make_unique<Request>();
  pending_->name = n;
  pending_->buildIndex = i;
  pending_->path = ScenePath(n);
  return true;
}

bool SceneService::LoadSceneFile(const std::string& path) {
  pending_ = std::make_unique<Request>();
  // "tests/arena.yaml" gives "arena.yaml" here and "arena" after the next line. Without a slash,
  // npos + 1 wraps to 0 and the whole path is kept.
  std::string stem = path.substr(path.find_last_of('/') + 1);
  if (stem.size() > 5 && stem.compare(stem.size() - 5, 5, ".yaml") == 0) stem.resize(stem.size() - 5);
  pending_->name = stem;
  // Negative when the build does not list this name; the scene is loaded all the same.
  pending_->buildIndex = buildList().IndexOf(stem);
  pending_->path = path;
  return true;
}

std::shared_ptr<AsyncOperation> SceneService::LoadSceneAsync(const std::string& name) {
  std::string n;
  int i;
  if (!Resolve(name, -1, n, i)) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneName_ = name;
    op->error_ = "scene '" + name + "' is not in the build";
    // Already done and never queued, so a caller polling the operation sees the failure at once.
    op->done_ = true;
    return op;
  }
  return StartAsync(n, i, ScenePath(n));
}

std::shared_ptr<AsyncOperation> SceneService::LoadSceneAsync(int buildIndex) {
  std::string n;
  int i;
  if (!Resolve("", buildIndex, n, i)) {
    auto op = std::make_shared<AsyncOperation>();
    op->error_ = "build index " + std::to_string(buildIndex) + " is out of range";
    op->done_ = true;
    return op;
  }
  return StartAsync(n, i, ScenePath(n));
}

std::shared_ptr<AsyncOperation> SceneService::StartAsync(const std::string& name, int buildIndex,
                                                         const std::string& path) {
  auto r = std::make_unique<Request>();
  r->name = name;
  r->buildIndex = buildIndex;
  r->path = path;
  r->op = std::make_shared<AsyncOperation>();
  r->op->sceneName_ = name;
  std::set<std::string> known;
  // Templates already loaded need no reading; the loader thread never touches the library.
  for (const std::string& n : prefabs_.LoadedNames()) known.insert(n);
  // The async policy is required: a deferred task never reports ready to wait_for, so under the
  // timed policy AdvanceAsync would wait for it forever.
  r->reading = std::async(std::launch::async, ReadOffThread, path, prefabs_.folder(), std::move(known));
  // Copied out first, because `r` is null after the move into the queue.
  auto op = r->op;
  async_.push_back(std::move(r));
  return op;
}

// For requests that failed before a scene was created: it has nothing to unload. Cancel handles
// those that may be half built.
void SceneService::Fail(Request& request, const std::string& why) {
  Debug::LogError("Scene '" + request.name + "' could not be loaded: " + why);
  if (request.op) {
    request.op->error_ = why;
    request.op->done_ = true;
  }
}

void SceneService::Cancel(Request& request, const std::string& why) {
  if (request.reading.valid()) request.reading.wait();
  // The builder works on the scene, so it has to go before the scene is unloaded.
  request.builder.reset();
  if (request.scene) engine_.UnloadScene(*request.scene);
  request.scene = nullptr;
  if (request.op) {
    request.op->error_ = why;
    request.op->done_ = true;
  }
}

// ---- building --------------------------------------------------------------------------------

Scene* SceneService::BuildSceneNow(const std::string& path, const std::string& name, LoadErrors& errors) {
  auto doc = SceneDocument::Read(path, DocumentKind::Scene);
  if (!doc->readable) {
    errors.insert(errors.end(), doc->errors.begin(), doc->errors.end());
    return nullptr;
  }
  // Created only after the document proved readable, so a bad file leaves no empty scene in the
  // engine.
  Scene& scene = engine_.CreateScene(name);
  scene.SetPath(path);
  scene.SetBuildIndex(buildList().IndexOf(name));
  SceneBuilder builder(engine_, doc, scene, &prefabs_);
  builder.RunToEnd();
  // Problems found while building do not fail the load: the caller gets the scene and the list of
  // errors.
  errors.insert(errors.end(), builder.errors().begin(), builder.errors().end());
  return &scene;
}

void SceneService::Activate(Scene& scene) {
  // Collected first, so the walk over the engine's scenes is over before unloading starts. Scenes
  // that are not live, such as one still being built for an asynchronous load, are left alone.
  std::vector<Scene*> old;
  for (auto& s : engine_.scenes())
    if (s->role() == Scene::Role::Loaded && s.get() != &scene && s->live()) old.push_back(s.get());
  for (Scene* s : old) engine_.UnloadScene(*s);
  // Comes before MakeLive, so scripts woken there already get this scene from GetActiveScene.
  engine_.SetActiveScene(&scene);
  engine_.MakeLive(scene);
}

void SceneService::RunPendingSwitch() {
  // Taken out before anything runs: a LoadScene called by scripts during Activate then fills an
  // empty `pending_` and is served next frame.
  std::unique_ptr<Request> r = std::move(pending_);
  // The latest request wins: loads still in flight are dropped.
  while (!async_.empty()) {
    Cancel(*async_.front(), "replaced by a later LoadScene");
    async_.pop_front();
  }
  LoadErrors errors;
  Scene* scene = BuildSceneNow(r->path, r->name, errors);
  if (!scene) {
    // Activate is not reached, so the current scene keeps running, though the asynchronous loads
    // are already cancelled.
    Fail(*r, errors.empty() ? "the file cannot be read" : errors[0].ToString());
    return;
  }
  LogErrors(errors);
  if (r->buildIndex >= 0) scene->SetBuildIndex(r->buildIndex);
  Activate(*scene);
}

// Works on the head request. Returns true only when its scene file was unreadable and it was
// removed, which lets OnFrameBegin try the next one.
bool SceneService::AdvanceAsync() {
  Request& r = *async_.front();
  if (!r.haveRead) {
    // With a step count set, the check is skipped and get() below blocks, so the frame of the
    // switch does not depend on disk speed.
    if (policy_.stepsPerFrame <= 0 && r.reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      return false;
    r.read = r.reading.get();
    r.haveRead = true;
    if (!r.read.scene->readable) {
      Fail(r, r.read.scene->errors.empty() ? "the file cannot be read" : r.read.scene->errors[0].ToString());
      async_.pop_front();
      return true;
    }
    // Must precede building, so the builder finds these templates in the library instead of
    // reading them on the main thread.
    for (auto& [name, doc] : r.read.prefabs) prefabs_.AddPrepared(name, doc);
    r.op->progress_ = 0.1f;
  }
  if (!r.builder) {
    r.scene = &engine_.CreateScene(r.name);
    r.scene->SetPath(r.path);
    r.scene->SetBuildIndex(r.buildIndex);
    r.builder = std::make_unique<SceneBuilder>(engine_, r.read.scene, *r.scene, &prefabs_);
  }
  auto t0 = SteadyClock::now();
  int steps = 0;
  while (!r.builder->done()) {
    r.builder->Step();
    ++steps;
    // Tested after a step, so each unfinished build moves on even if one step exceeds the time
    // limit. With 400 steps per frame, a 1000-step scene takes three frames: 400, 400 and 200.
    if (policy_.stepsPerFrame > 0 ? steps >= policy_.stepsPerFrame : MillisecondsSince(t0) >= policy_.sliceMilliseconds)
      break;
  }
  // Reading counts for the first 0.1 and building for the next 0.8: a half-built scene shows 0.1 +
  // 0.8 * 0.5 = 0.5.
  r.op->progress_ = 0.1f + 0.8f * r.builder->progress();
  bool activated = false;
  if (r.builder->done()) {
    r.op->progress_ = 0.9f;
    // While activation is held back, the built scene waits at 0.9 as the head of the queue, and
    // the requests behind it wait too.
    if (r.op->allowSceneActivation) {
      LogErrors(r.builder->errors());
      r.builder.reset();
      Scene* scene = r.scene;
      r.scene = nullptr;
      Activate(*scene);
      r.op->progress_ = 1.0f;
      r.op->done_ = true;
      activated = true;
    }
  }
  // Includes the time spent in Activate, but not the wait for the loader thread, which came before
  // `t0`.
  double ms = MillisecondsSince(t0);
  if (ms > longestSliceMs_) longestSliceMs_ = ms;
  // Last, because `r` refers to the request this destroys. Scripts may queue more loads during
  // Activate; those go to the back, so the front is still this one.
  if (activated) async_.pop_front();
  return false;  // one slice per frame
}

void SceneService::OnFrameBegin() {
  if (pending_) {
    RunPendingSwitch();
    return;
  }
  // A failed head gives way to the next request in the same frame.
  while (!async_.empty() && AdvanceAsync()) {
  }
}

// ---- resources -------------------------------------------------------------------------------

void SceneService::AddResource(const std::string& name, std::unique_ptr<Asset> asset) {
  asset->SetName(name);
  // Replacing a name destroys the asset held before, so pointers to it given out earlier become
  // invalid.
  resources_[name] = std::move(asset);
}

Asset* SceneService::LoadResource(const std::string& name, std::string* why, LoadErrors* errors) {
  // Comes before the name check, so assets registered through AddResource are found whatever their
  // name.
  if (auto it = resources_.find(name); it != resources_.end()) return it->second.get();
  if (!IsSafeAssetName(name)) {
    if (why) *why = "invalid resource name '" + name + "'";
    return nullptr;
  }
  AssetDatabase* db = engine_.Find<AssetDatabase>();
  std::string path = (db ? db->root() : AssetDatabase::DefaultRoot()) + "/resources/" + name + ".yaml";
  auto doc = SceneDocument::Read(path, DocumentKind::Resource);
  LoadErrors found;
  std::unique_ptr<Asset> asset = BuildResource(*doc, &prefabs_, found);
  if (errors) errors->insert(errors->end(), found.begin(), found.end());
  if (!asset) {
    if (why) *why = found.empty() ? path + ": cannot be built" : found[0].ToString();
    return nullptr;
  }
  // Reached only when the asset was built despite some errors. On failure the reason goes out
  // through `why` and `errors` instead.
  LogErrors(found);
  asset->SetName(name);
  Asset* raw = asset.get();
  resources_[name] = std::move(asset);
  return raw;
}

// ---- facades ---------------------------------------------------------------------------------

void SceneManager::LoadScene(const std::string& name) { SceneService::Get().LoadScene(name); }
void SceneManager::LoadScene(int buildIndex) { SceneService::Get().LoadScene(buildIndex); }
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  return SceneService::Get().LoadSceneAsync(name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
  return SceneService::Get().LoadSceneAsync(buildIndex);
}
Scene* SceneManager::GetActiveScene() { return Engine::current().activeScene(); }
int SceneManager::sceneCountInBuildSettings() { return SceneService::Get().buildList().count(); }

Asset* Resources::Load(const std::string& name) {
  // Uses Find rather than Get, so a missing service becomes a logged error and a null result.
  SceneService* s = SceneService::Find();
  if (!s) {
    Debug::LogError("Resources.Load(\"" + name + "\"): the engine has no scene service");
    return nullptr;
  }
  std::string why;
  Asset* asset = s->LoadResource(name, &why);
  if (!asset) Debug::LogWarning("Resources.Load(\"" + name + "\") found nothing: " + why);
  return asset;
}

}  // namespace host
