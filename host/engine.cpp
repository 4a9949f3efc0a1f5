/*
 * Runs game objects through their lives and frames: scenes own the objects, services hook into the
 * stages of a frame, and behaviours sit in per-callback lists that Frame walks in a fixed order.
 * Activation leads through ApplyActive to Awake and OnEnable, then waits in the start queue, and
 * Start puts the behaviour into the lists. Destroy requests are queued and carried out near the
 * end of the frame, after drawing. Since callbacks may create, disable or destroy things while a
 * list is walked, removals leave null slots that are closed later, and queues are swapped out
 * before they are run.
 */
#include "host/engine.h"

#include <algorithm>

namespace host {

namespace {
constexpr uint32_t kAllCallbacks =
    kHasUpdate | kHasLateUpdate | kHasFixedUpdate | kHasOnGUI | kHasOnApplicationPause | kHasOnApplicationFocus;
// Indices into lists_. AddToLists tests bit k of a behaviour's mask for list k, so this order has
// to agree with the kHas flags.
constexpr int kUpdate = 0, kLateUpdate = 1, kFixedUpdate = 2, kOnGUI = 3, kOnApplicationPause = 4,
              kOnApplicationFocus = 5;
// Joins the names of the set bits in table order: Background and FullScreenAd together give
// "background, full-screen ad", and 0 gives an empty string.
std::string AppCoverNames(uint32_t causes) {
  std::string out;
  const std::pair<AppCover, const char*> names[] = {{AppCover::Background, "background"},
                                                    {AppCover::WindowFocus, "window focus"},
                                                    {AppCover::FullScreenAd, "full-screen ad"}};
  for (const auto& [cause, name] : names)
    if (causes & static_cast<uint32_t>(cause)) out += (out.empty() ? "" : ", ") + std::string(name);
  return out;
}
}  // namespace

// The engine that was current is remembered before this one takes its place, and the destructor
// puts it back, so engines can nest.
Engine::Engine(EngineOptions options) : Runtime(options.seed), options_(options), previous_(currentOrNull()) {
  current_ = this;
  RegisterCoreTypes();
  if (options_.virtualClock)
    timeSource_ = std::make_unique<VirtualTimeSource>(options_.frameSeconds);
  else
    timeSource_ = std::make_unique<SystemTimeSource>();
  // scenes_ holds pointers, so the raw pointers kept here stay valid when the vector grows. The
  // persistent scene is live from the start; the template scene stays off, and MakeLive refuses
  // it.
  scenes_.push_back(std::make_unique<Scene>("DontDestroyOnLoad", Scene::Role::Persistent));
  persistentScene_ = scenes_.back().get();
  persistentScene_->SetLive();
  scenes_.push_back(std::make_unique<Scene>("Templates", Scene::Role::Templates));
  templateScene_ = scenes_.back().get();
}

Engine::~Engine() {
  // Loaded scenes first (their behaviours may still use services), then the kept objects.
  while (true) {
    // Searched afresh on each round because UnloadScene erases from scenes_. Without a break, the
    // loaded scene latest in the list goes first.
    Scene* victim = nullptr;
    for (auto& s : scenes_)
      if (s->role() == Scene::Role::Loaded) victim = s.get();
    if (!victim) break;
    UnloadScene(*victim);
  }
  for (Scene* s : {persistentScene_, templateScene_}) {
    // A copy, because DestroyNow takes each root out of the scene's own list.
    std::vector<GameObject*> roots = s->roots();
    for (GameObject* r : roots) DestroyNow(*r);
  }
  scenes_.clear();
  while (!services_.empty()) services_.pop_back();  // reverse order of creation
  current_ = previous_;
}

Engine& Engine::current() { return static_cast<Engine&>(Runtime::current()); }

// The engine is the only runtime there is.
Engine* Engine::currentOrNull() { return static_cast<Engine*>(Runtime::currentOrNull()); }

void Engine::ThrowMissingService(const std::type_info& type) {
  throw std::logic_error("the engine has no " + TypeName(type) + " service");
}

// A null component means the engine's own work or a service. A detached component has no transform
// path to print, so it gets a placeholder.
void Engine::ReportException(const Component* where, const char* callback, const std::string& what) {
  std::string who = "engine";
  if (where) {
    const TypeInfo* t = where->type();
    std::string type = t ? t->name : TypeName(typeid(*where));
    who = (where->attached() ? where->transform().path() : std::string("<detached>")) + " (" + type + ")";
  }
  Debug::LogError("Exception in " + who + " during " + callback + ": " + what);
}

// ---- frames ----------------------------------------------------------------------------------

void Engine::Frame() {
  Runtime* outer = current_;
  current_ = this;
  // Must come before inFrame_ is set: cover changes asked for during the last frame take effect
  // here, and those asked for from now on wait. The pause state therefore stays the same for the
  // whole frame.
  ApplyAppState();
  inFrame_ = true;
  // A paused application keeps its frames (real time, the ad on screen, drawing) but holds game
  // time and the game's own per-frame calls.
  const bool paused = applicationPaused();
  clock_.BeginFrame(timeSource_->Advance(), paused);

  for (auto& s : services_) Guard(nullptr, "frame begin", [&] { s->OnFrameBegin(); });
  // Start comes before the fixed steps and Update, and it is what puts a new behaviour into the
  // lists, so its first per-frame call finds it started.
  if (!paused) RunStarts();
  for (auto& s : services_) Guard(nullptr, "input", [&] { s->OnInput(); });
  while (clock_.NextFixedStep()) {
    Dispatch(kFixedUpdate, "FixedUpdate", &Behaviour::FixedUpdate);
    for (auto& s : services_) Guard(nullptr, "fixed step", [&] { s->OnFixedStep(clock_.fixedDeltaTime()); });
  }
  clock_.EndFixedSteps();
  if (!paused) Dispatch(kUpdate, "Update", &Behaviour::Update);
  // After Update, so work posted during Update still runs in this frame.
  DrainMainThreadQueue();
  scheduler_.Step(paused);
  // Animation lies between Update and LateUpdate: LateUpdate can adjust the animated pose, and the
  // IK pass then works from the result.
  for (auto& s : services_) Guard(nullptr, "animation", [&] { s->OnAnimate(clock_.deltaTime()); });
  if (!paused) Dispatch(kLateUpdate, "LateUpdate", &Behaviour::LateUpdate);
  for (auto& s : services_) Guard(nullptr, "IK pass", [&] { s->OnIK(); });
  Dispatch(kOnGUI, "OnGUI", &Behaviour::OnGUI);
  for (auto& s : services_) Guard(nullptr, "GUI pass", [&] { s->OnGUI(); });
  for (auto& s : services_) Guard(nullptr, "render", [&] { s->OnRender(); });
  // Order matters: due delayed requests join the destroy queue, the queue is emptied, and then the
  // list holes this left are closed. Being after rendering, objects destroyed during the frame are
  // still there when it is drawn.
  RunDelayedDestroys();
  ProcessDestroys();
  CompactLists();
  for (auto& s : services_) Guard(nullptr, "frame end", [&] { s->OnFrameEnd(); });
  inFrame_ = false;
  // With no engine current before the frame, this one stays current afterwards.
  current_ = outer ? outer : this;
}

void Engine::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Frame();
}

void Engine::RunSeconds(double realSeconds) {
  // The loop's small margin absorbs rounding. Summing 0.1 ten times gives 0.9999999999999999,
  // which is below 1, so a run of 1 second in 0.1 second frames would otherwise take an eleventh
  // frame.
  double target = clock_.realtimeSinceStartup() + realSeconds;
  while (clock_.realtimeSinceStartup() + 1e-9 < target) Frame();
}

// Game time can stand still, as it does while the application is paused, so maxFrames is what
// guarantees an end.
void Engine::RunGameSeconds(double gameSeconds, int maxFrames) {
  double target = clock_.time() + gameSeconds;
  for (int i = 0; i < maxFrames && clock_.time() + 1e-9 < target; ++i) Frame();
}

// Each cause has its own bit, so causes overlap without undoing one another. If an ad pauses and
// the window then loses focus without pausing, ending the ad empties wantPaused_ while the focus
// bit stays in wantCovered_. When uncovering, `pauses` is ignored and both bits are cleared.
void Engine::SetAppCovered(AppCover cause, bool covered, bool pauses) {
  const uint32_t bit = static_cast<uint32_t>(cause);
  wantCovered_ = covered ? (wantCovered_ | bit) : (wantCovered_ & ~bit);
  wantPaused_ = covered && pauses ? (wantPaused_ | bit) : (wantPaused_ & ~bit);
  // During a frame or inside the callbacks of ApplyAppState just the wish is recorded; the next
  // ApplyAppState picks it up.
  if (!inFrame_ && !applyingAppState_) ApplyAppState();
}

// Compares the state before and after taking over the wishes, so callbacks run on a change and not
// for a second cause on top of the first. Going away, focus is lost before the pause and
// behaviours hear before services; coming back, the order is mirrored, so services have resumed by
// the time behaviours are told.
void Engine::ApplyAppState() {
  const bool wasFocused = applicationFocused(), wasPaused = applicationPaused();
  coveredBy_ = wantCovered_;
  pausedBy_ = wantPaused_;
  const bool focused = applicationFocused(), paused = applicationPaused();
  if (focused == wasFocused && paused == wasPaused) return;
  Runtime* outer = current_;
  current_ = this;
  applyingAppState_ = true;
  if (!focused && wasFocused) {
    DispatchBool(kOnApplicationFocus, "OnApplicationFocus", &Behaviour::OnApplicationFocus, false);
    for (auto& s : services_) Guard(nullptr, "application focus", [&] { s->OnApplicationFocus(false); });
  }
  if (paused != wasPaused)
    Debug::Log(paused ? "Application: paused (" + AppCoverNames(pausedBy_) + ")" : "Application: resumed");
  if (paused && !wasPaused) {
    DispatchBool(kOnApplicationPause, "OnApplicationPause", &Behaviour::OnApplicationPause, true);
    for (auto& s : services_) Guard(nullptr, "application pause", [&] { s->OnApplicationPause(true); });
  }
  if (!paused && wasPaused) {
    for (auto& s : services_) Guard(nullptr, "application pause", [&] { s->OnApplicationPause(false); });
    DispatchBool(kOnApplicationPause, "OnApplicationPause", &Behaviour::OnApplicationPause, false);
  }
  if (focused && !wasFocused) {
    for (auto& s : services_) Guard(nullptr, "application focus", [&] { s->OnApplicationFocus(true); });
    DispatchBool(kOnApplicationFocus, "OnApplicationFocus", &Behaviour::OnApplicationFocus, true);
  }
  applyingAppState_ = false;
  // The callbacks may have disabled behaviours. No list is being walked at this point, so the
  // holes can be closed.
  CompactLists();
  current_ = outer ? outer : this;
}

// Walks the list as Dispatch does. Behaviours join a list after Start, so one that has not started
// yet gets no pause or focus call.
void Engine::DispatchBool(int list, const char* name, void (Behaviour::*fn)(bool), bool value) {
  auto& behaviours = lists_[list];
  const size_t n = behaviours.size();
  for (size_t i = 0; i < n; ++i)
    if (Behaviour* b = behaviours[i]) Guard(b, name, [&] { (b->*fn)(value); });
}

// May be called from other threads: the lock covers the queue, and the work itself runs later on
// the thread that calls Frame.
void Engine::Post(std::function<void()> work) {
  std::lock_guard lock(postMutex_);
  posted_.push_back(std::move(work));
}

void Engine::DrainMainThreadQueue() {
  {
    std::lock_guard lock(postMutex_);
    if (posted_.empty()) return;
    // Swapped under the lock and run without it, so work can call Post again; what it posts waits
    // for the next frame. running_ was cleared last time, and the swap keeps the capacity of both
    // vectors.
    std::swap(posted_, running_);
  }
  for (auto& work : running_) Guard(nullptr, "main-thread work", work);
  running_.clear();
}

// Walks by index because a callback may enable a behaviour and make the vector reallocate. Removal
// writes null instead of erasing, so positions below n stay valid. An exception is reported for
// its behaviour and the rest still get their call.
void Engine::Dispatch(int list, const char* name, void (Behaviour::*fn)()) {
  auto& behaviours = lists_[list];
  const size_t n = behaviours.size();  // newcomers wait for the next frame
  for (size_t i = 0; i < n; ++i) {
    Behaviour* b = behaviours[i];
    if (!b) continue;
    try {
      (b->*fn)();
    } catch (const std::exception& e) {
      ReportException(b, name, e.what());
    } catch (...) {
      ReportException(b, name, "unknown exception");
    }
  }
}

void Engine::RunStarts() {
  if (startQueue_.empty()) return;
  std::vector<Ref<Behaviour>> queue;
  // Start may enable further behaviours, which go into the emptied startQueue_ and start next
  // frame. Entries are Refs, so a behaviour destroyed in the meantime reads as null.
  queue.swap(startQueue_);
  for (auto& ref : queue) {
    Behaviour* b = ref.get();
    if (!b) continue;
    if (!b->TakeStart()) continue;
    Guard(b, "Start", [&] { b->Start(); });
    // Start may have disabled the behaviour. It then stays out of the lists until Enable, seeing
    // it has started, adds it directly.
    if (b->live_) AddToLists(*b);
  }
  if (startQueue_.empty()) startQueue_.swap(queue), startQueue_.clear();  // keep the capacity
}

void Engine::AddToLists(Behaviour& b) {
  for (int k = 0; k < kListCount; ++k) {
    // Lists the behaviour is already in are skipped, so a repeated call adds no duplicate. A mask
    // with bits 0 and 2 set joins the Update and FixedUpdate lists.
    if (!(b.callbackMask_ & (1u << k)) || b.listIndex_[k] >= 0) continue;
    b.SetListSlot(k, static_cast<int>(lists_[k].size()));
    lists_[k].push_back(&b);
  }
}

// Uses the remembered slot, so no search is needed. The slot is set to null rather than erased
// because a dispatch may be walking this very list; CompactLists closes it later.
void Engine::RemoveFromLists(Behaviour& b) {
  for (int k = 0; k < kListCount; ++k) {
    if (b.listIndex_[k] < 0) continue;
    lists_[k][static_cast<size_t>(b.listIndex_[k])] = nullptr;
    b.SetListSlot(k, -1);
    listHoles_ = true;
  }
}

// Must not run while a list is being walked, since entries move. Order is kept: in [A, null, B], B
// moves from slot 2 to slot 1, is told its new slot, and the size becomes 2.
void Engine::CompactLists() {
  if (!listHoles_) return;
  listHoles_ = false;
  for (int k = 0; k < kListCount; ++k) {
    auto& list = lists_[k];
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[w] = list[r];
      list[w]->SetListSlot(k, static_cast<int>(w));
      ++w;
    }
    list.resize(w);
  }
}

// ---- lifecycle -------------------------------------------------------------------------------

void Engine::Enable(Behaviour& b) {
  if (!b.SetLive(true)) return;
  Guard(&b, "OnEnable", [&] { b.OnEnable(); });
  if (!b.live_) return;  // OnEnable turned it off again
  if (b.started_) {
    AddToLists(b);
  } else if (b.QueueStart()) {
    // The first time, the behaviour waits for RunStarts and joins the lists there, which keeps
    // Update from coming before Start.
    startQueue_.push_back(&b);
  }
}

void Engine::Disable(Behaviour& b) {
  if (!b.SetLive(false)) return;
  // Out of the lists before OnDisable, so a dispatch in progress skips it if its turn has not come
  // yet.
  RemoveFromLists(b);
  Guard(&b, "OnDisable", [&] { b.OnDisable(); });
}

void Engine::ApplyActive(GameObject& go, bool parentActive) {
  // An object is active when its own flag, its parent, its scene's live state and its not being a
  // template all agree. If the result is unchanged the walk stops, as nothing below can change
  // through it.
  bool now = go.activeSelf_ && parentActive && go.scene_ && go.scene_->live_ && !go.isTemplate_;
  if (now == go.activeInHierarchy_) return;
  // Set before the callbacks, so they see the new state and a nested SetActive is compared with
  // it.
  go.SetActiveInHierarchy(now);
  // Index loops: a callback may add components.
  if (now) {
    // The flag is read again on each round: an Awake that deactivates the object ends the waking
    // of its remaining components.
    for (size_t i = 0; i < go.components_.size() && go.activeInHierarchy_; ++i) WakeAndEnable(go, *go.components_[i]);
  } else {
    for (size_t i = 0; i < go.components_.size(); ++i) Deactivate(*go.components_[i], true);
  }
  // Children follow; copy, since a callback may reparent.
  std::vector<Transform*> children = go.transform_->children();
  // Children moved elsewhere by a callback are skipped. The current flag is passed down rather
  // than `now`, since a callback may have switched the object back.
  for (Transform* child : children)
    if (child->parent() == go.transform_) ApplyActive(child->gameObject(), go.activeInHierarchy_);
}

void Engine::OnActiveChanged(GameObject& go) {
  Transform* parent = go.transform_->parent();
  // A root counts as having an active parent; whether its scene is live is checked in ApplyActive.
  ApplyActive(go, parent ? parent->gameObject().activeInHierarchy_ : true);
}

void Engine::OnEnabledChanged(Behaviour& b) {
  // On an inactive object the changed flag has no effect yet; WakeAndEnable reads it when the
  // object becomes active.
  if (!b.attached() || !b.gameObject().activeInHierarchy_) return;
  if (b.enabled_)
    Enable(b);
  else
    Disable(b);
}

void Engine::OnComponentAdded(GameObject& go, Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (b) {
    // The callback mask has to be set before WakeAndEnable, because AddToLists reads it to choose
    // the lists.
    const TypeInfo* exact = registry().Find(typeid(c));
    // An unregistered behaviour gets every per-frame callback; the base ones do nothing.
    b->SetCallbacks(exact ? exact->callbacks : kAllCallbacks);
  }
  Guard(&c, "OnAttached", [&] { c.OnAttached(); });
  if (go.activeInHierarchy_) WakeAndEnable(go, c);
}

void Engine::WakeAndEnable(GameObject& go, Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    // Awake does not depend on enabled_: a disabled behaviour on an active object wakes too, and
    // gets OnEnable once it is enabled.
    if (b->MarkAwoken()) Guard(b, "Awake", [&] { b->Awake(); });
    if (go.activeInHierarchy_ && b->enabled_) Enable(*b);  // Awake may have deactivated it
  } else {
    Guard(&c, "activation", [&] { c.OnActiveChanged(true); });
  }
}

void Engine::Deactivate(Component& c, bool objectWasActive) {
  // Routines stop here and not in Disable, so switching off just the behaviour leaves its routines
  // running.
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    Disable(*b);
    // Deactivating an object stops the routines of its behaviours.
    if (b->routineCount_ > 0) scheduler_.StopAll(*b);
  } else if (objectWasActive) {
    Guard(&c, "deactivation", [&] { c.OnActiveChanged(false); });
  }
}

// ---- scenes ----------------------------------------------------------------------------------

Scene& Engine::CreateScene(const std::string& name) {
  scenes_.push_back(std::make_unique<Scene>(name, Scene::Role::Loaded));
  Scene& s = *scenes_.back();
  // The first loaded scene becomes the active one although it is not live yet; its objects stay
  // inactive until MakeLive.
  if (!activeScene_) activeScene_ = &s;
  return s;
}

Scene* Engine::FindScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->role() == Scene::Role::Loaded && s->name() == name) return s.get();
  return nullptr;
}

void Engine::MakeLive(Scene& scene) {
  if (scene.live_ || scene.role() == Scene::Role::Templates) return;
  // Live before the roots are visited, because ApplyActive reads this flag. Services are told
  // last, when the objects have woken.
  scene.SetLive();
  std::vector<GameObject*> roots = scene.roots();
  for (GameObject* r : roots) ApplyActive(*r, true);
  NotifySceneLive(scene);
}

void Engine::NotifySceneLive(Scene& scene) {
  for (auto& s : services_) Guard(nullptr, "scene live", [&] { s->OnSceneLive(scene); });
}

void Engine::UnloadScene(Scene& scene) {
  // Services hear of it while the scene's objects still exist, so they can let go of them.
  for (auto& s : services_) Guard(nullptr, "scene unloading", [&] { s->OnSceneUnloading(scene); });
  std::vector<GameObject*> roots = scene.roots();
  for (GameObject* r : roots) DestroyNow(*r);
  scene.Compact();
  if (activeScene_ == &scene) activeScene_ = nullptr;
  // This frees the scene and ends the life of the `scene` reference, which is why the active scene
  // is compared before it. If the active one went, the last loaded scene in the list takes over,
  // or none.
  std::erase_if(scenes_, [&](const std::unique_ptr<Scene>& s) { return s.get() == &scene; });
  if (!activeScene_)
    for (auto& s : scenes_)
      if (s->role() == Scene::Role::Loaded) activeScene_ = s.get();
}

// ---- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObjectIn(Scene& scene, const std::string& name, Transform* parent, bool activeSelf) {
  auto owned = std::make_unique<GameObject>(name, activeSelf);
  GameObject& go = *owned;
  if (scene.role() == Scene::Role::Templates) go.MarkTemplate();
  scene.AddObject(std::move(owned));
  if (parent)
    parent->AttachChild(*go.transform_);
  else
    scene.AddRoot(go);
  // Comes last: activation depends on the scene, the parent and the template mark, which are in
  // place by now.
  OnActiveChanged(go);
  return go;
}

Scene& Engine::SceneForNewRoots() {
  if (activeScene_) return *activeScene_;
  // Objects made before any scene is loaded go to a live scene of their own.
  Scene& scene = CreateScene("Untitled");
  scene.SetLive();
  return scene;
}

GameObject& Engine::CreateGameObject(const std::string& name, Scene* scene, Transform* parent) {
  // A parent decides the scene, whatever the caller passed, so a child lives in the same scene as
  // its parent.
  if (parent) scene = parent->gameObject().scene();
  return CreateObjectIn(scene ? *scene : SceneForNewRoots(), name, parent);
}

namespace {

struct CloneJob {
  const Component* source;
  Component* clone;
};

}  // namespace

// Works in two passes. The first copies objects and components and records old to new in `map`;
// the second remaps reference fields, which needs the full map because a field may point at
// something copied later.
GameObject& Engine::CloneInactive(const GameObject& original, Transform* parent) {
  Scene* scene = parent ? parent->gameObject().scene() : nullptr;
  if (!scene) scene = &SceneForNewRoots();
  ObjectRemap map;
  std::vector<CloneJob> jobs;
  // Build the copy under an inactive root so nothing wakes before its fields are remapped.
  std::function<GameObject&(const GameObject&, Transform*)> copy = [&](const GameObject& src,
                                                                       Transform* at) -> GameObject& {
    // The copy's root starts inactive; its descendants keep their own flags.
    GameObject& go = CreateObjectIn(*scene, src.name(), at, at ? src.activeSelf_ : false);
    go.SetTag(src.tag());
    go.SetLayer(src.layer());
    const Transform& st = *src.transform_;
    go.transform_->CopyPlacementOf(st);
    map[&src] = &go;
    map[src.transform_] = go.transform_;
    // The transform is skipped because the new object already has its own, which took over the
    // placement above.
    for (auto& c : src.components_) {
      if (c.get() == src.transform_) continue;
      const Component& component = *c;  // typeid of a reference: no side effect to evaluate
      const TypeInfo* type = registry().Find(typeid(component));
      if (!type || !type->clone) {
        Debug::LogError("Instantiate: " + st.path() + " has a " + TypeName(typeid(component)) +
                        " that cannot be copied (unregistered or not copyable); it is left out");
        continue;
      }
      Component* added = go.AddComponentInstance(type->clone(*c), type);
      map[c.get()] = added;
      jobs.push_back({c.get(), added});
    }
    for (Transform* child : st.children_) copy(child->gameObject(), go.transform_);
    return go;
  };
  // Copied as a scene root and attached to the parent afterwards. Cloning an object under itself
  // would otherwise add to the child list being walked.
  GameObject& root = copy(original, nullptr);
  // Renamed before the second pass, in which components take over the name of their object.
  root.SetName(original.name() + "(Clone)");
  for (auto& job : jobs) {
    job.clone->SetName(job.clone->gameObject().name());
    // Goes up through the base types, so inherited reference fields are remapped too.
    for (const TypeInfo* t = job.clone->type(); t; t = t->base)
      for (auto& f : t->fields) f.remap(*job.clone, map);
  }
  if (parent) {
    scene->RemoveRoot(root);
    parent->AttachChild(*root.transform_);
    root.transform_->Moved();
  }
  return root;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject& root = CloneInactive(original, parent);
  root.SetActive(original.activeSelf());  // wakes the copy when the original is active
  return root;
}

GameObject& Engine::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                                Transform* parent) {
  // Placed before waking, so Awake sees the requested placement.
  GameObject& root = CloneInactive(original, parent);
  root.transform_->SetPosition(position);
  root.transform_->SetRotation(rotation);
  root.SetActive(original.activeSelf());  // wakes the copy when the original is active
  return root;
}

void Engine::Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  if (dynamic_cast<Transform*>(object)) {
    Debug::LogError("Destroying the transform component is not permitted; destroy the object instead");
    return;
  }
  if (delaySeconds > 0) {
    // The delay counts in game time, so it stands still during a pause. The object is not marked
    // yet: an immediate Destroy can still come first, and the Ref then reads as null.
    delayedDestroys_.push_back({Ref<Object>(object), clock_.time() + delaySeconds});
    return;
  }
  // A repeated request is dropped, so the object is queued once.
  if (object->destroyRequested()) return;
  object->MarkDestroyRequested();
  destroyQueue_.push_back(object);
}

void Engine::RunDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  for (auto& d : delayedDestroys_) {
    if (!d.object) continue;
    if (clock_.time() + 1e-9 >= d.due) {
      Destroy(d.object.get());
      d.object.reset();
    }
  }
  // Removes requests just handed over as well as those whose object died before its time.
  std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return !d.object; });
}

void Engine::ProcessDestroys() {
  // OnDestroy may destroy more; keep going until the queue is empty.
  std::vector<Ref<Object>> queue;
  while (!destroyQueue_.empty()) {
    queue.clear();
    queue.swap(destroyQueue_);
    for (auto& ref : queue) {
      // Null when an earlier entry already took it along, for example a child queued after its
      // parent.
      Object* o = ref.get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
      else
        delete o;  // assets and other plain objects made by code
    }
  }
  for (auto& s : scenes_) s->Compact();
}

// Lists parents before their children; DestroyNow relies on this when it goes through the list
// backwards to free children first.
void Engine::CollectHierarchy(GameObject& object, std::vector<GameObject*>& out) {
  out.push_back(&object);
  for (Transform* c : object.transform_->children_) CollectHierarchy(c->gameObject(), out);
}

// Works in passes over the whole hierarchy: disable, then OnDestroy, then free. An OnDestroy can
// therefore still reach the other objects of the hierarchy, which are disabled but not yet freed.
void Engine::DestroyNow(GameObject& object) {
  std::vector<GameObject*> all;
  CollectHierarchy(object, all);
  // OnDisable for everything that is live, then OnDestroy for everything that woke.
  for (GameObject* go : all) {
    for (auto& c : go->components_) Deactivate(*c, go->activeInHierarchy_);
    go->SetActiveInHierarchy(false);
  }
  for (GameObject* go : all) {
    for (auto& c : go->components_) {
      Component* comp = c.get();
      // A behaviour that never woke gets no OnDestroy, but OnBeforeDestroy runs for it as for
      // other components.
      if (auto* b = dynamic_cast<Behaviour*>(comp); b && b->awoken_) Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
      Guard(comp, "destruction", [&] { comp->OnBeforeDestroy(); });
    }
  }
  // Detach the top object, then free children before parents.
  Transform* parent = object.transform_->parent_;
  if (parent)
    parent->DetachChild(*object.transform_);
  else if (object.scene_)
    object.scene_->RemoveRoot(object);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    GameObject* go = *it;
    Scene* scene = go->scene_;
    if (!scene) continue;
    scene->FreeObject(*go);
  }
}

void Engine::DestroyComponentNow(Component& component) {
  if (!component.attached()) return;
  GameObject& go = component.gameObject();
  Deactivate(component, go.activeInHierarchy_);
  if (auto* b = dynamic_cast<Behaviour*>(&component); b && b->awoken_) Guard(b, "OnDestroy", [&] { b->OnDestroy(); });
  Guard(&component, "destruction", [&] { component.OnBeforeDestroy(); });
  // Ends the component's stay on its object, so the callbacks that need its game object come
  // before it.
  go.DropComponent(component);
}

void Engine::MoveToScene(GameObject& object, Scene& scene) {
  std::vector<GameObject*> all;
  CollectHierarchy(object, all);
  Scene* old = object.scene_;
  if (old == &scene) return;
  // Root lists hold top objects, so they change just when the moved object has no parent.
  // Ownership passes object by object from the old scene to the new one, and pointers to the
  // objects stay valid.
  if (old && !object.transform_->parent_) old->RemoveRoot(object);
  for (GameObject* go : all) {
    Scene* from = go->scene_;
    if (!from) continue;
    scene.AddObject(from->TakeObject(*go));
  }
  if (!object.transform_->parent_) scene.AddRoot(object);
}

GameObject& Engine::CreatePrimitive(PrimitiveType type) {
  // Indexed by the enum's value, so the order has to match PrimitiveType.
  static const char* kNames[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
  GameObject& go = CreateGameObject(kNames[static_cast<int>(type)]);
  // What the primitive consists of comes from the registered builders, run in order; with none
  // registered it is a bare named object.
  for (auto& build : primitiveBuilders) build(go, type);
  return go;
}

void Engine::DontDestroyOnLoad(GameObject& object) {
  GameObject& root = object.transform_->root().gameObject();
  if (&root != &object) Debug::LogWarning("DontDestroyOnLoad only works for root objects; keeping " + root.name());
  MoveToScene(root, *persistentScene_);
  // The persistent scene is live, so an object taken from a scene that was not live yet wakes
  // here.
  OnActiveChanged(root);
}

// ---- free functions --------------------------------------------------------------------------

GameObject& Instantiate(const GameObject& original, Transform* parent) {
  // The free functions act on the current engine, which Frame sets for its duration, so game code
  // reaches the engine that is calling it.
  return Engine::current().Instantiate(original, parent);
}

GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
  return Engine::current().Instantiate(original, position, rotation, parent);
}

void Destroy(Object* object, float delaySeconds) { Engine::current().Destroy(object, delaySeconds); }

void DontDestroyOnLoad(GameObject& object) { Engine::current().DontDestroyOnLoad(object); }

}  // namespace host
