#pragma once
// Engine: owns the services and the loaded scenes, and runs frames in a fixed order:
//   1. scene switch requested last frame (services: OnFrameBegin)
//   2. Start for newcomers
//   3. input (OnInput)
//   4. fixed steps: FixedUpdate, then OnFixedStep (physics step and its messages)
//   5. Update
//   6. the main-thread queue (work handed over by other threads)
//   7. routines and delayed calls that are due
//   8. animation and navigation agents (OnAnimate)
//   9. LateUpdate
//  10. IK pass (OnIK)
//  11. GUI pass: OnGUI of behaviours, then services' OnGUI
//  12. render (OnRender)
//  13. end of frame: destruction, then OnFrameEnd
// While the application is paused (SetAppCovered) frames go on, so real time, real-time waits,
// the ad network and drawing keep running, but game time holds: no Start, FixedUpdate, Update,
// LateUpdate, game-time wait or delayed call runs, and no input reaches the game.
// Every callback into game code is guarded: an exception is logged with the object path,
// behaviour and callback, and the frame goes on.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

#include "host/api/objects.h"
#include "host/core/behaviour.h"
#include "host/core/core_types.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/runtime.h"
#include "host/core/scheduler.h"
#include "host/core/time.h"
#include "host/core/type_registry.h"
#include "host/scene/scene.h"

namespace host {

class Engine;

// A service plugs into the frame at the points it needs.
class Service {
 public:
  virtual ~Service() = default;
  virtual void OnFrameBegin() {}
  virtual void OnInput() {}
  virtual void OnFixedStep(double /*fixedSeconds*/) {}
  virtual void OnAnimate(double /*deltaSeconds*/) {}
  virtual void OnIK() {}
  virtual void OnGUI() {}
  virtual void OnRender() {}
  virtual void OnFrameEnd() {}
  // A scene became live (after its Awake/OnEnable calls) or is about to be unloaded.
  virtual void OnSceneLive(Scene& /*scene*/) {}
  virtual void OnSceneUnloading(Scene& /*scene*/) {}
  // The application was paused or resumed, lost or regained the focus (Engine::SetAppCovered).
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
};

// What takes the application away from the player. Each one takes the focus; a cause that
// pauses (all of them on a phone) also holds game time and input until it is gone.
enum class AppCover : uint32_t {
  Background = 1u << 0,    // the system sent the app to the background (or minimised it)
  WindowFocus = 1u << 1,   // desktop: another window has the focus
  FullScreenAd = 1u << 2,  // an interstitial or rewarded ad covers the game's activity
};

struct EngineOptions {
  bool virtualClock = true;          // headless: fixed real seconds per frame
  double frameSeconds = 1.0 / 60.0;  // virtual clock step, real seconds
  uint64_t seed = 1;
};

class Engine final : public Runtime {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine() override;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine running on this process (the most recently created one still alive).
  static Engine& current();
  static Engine* currentOrNull();

  const EngineOptions& options() const { return options_; }
  TypeRegistry& registry() { return TypeRegistry::Get(); }
  TimeSource& timeSource() { return *timeSource_; }
  void SetTimeSource(std::unique_ptr<TimeSource> source) { timeSource_ = std::move(source); }

  // Services, looked up by type.
  template <class S, class... Args>
  S& AddService(Args&&... args) {
    auto s = std::make_unique<S>(std::forward<Args>(args)...);
    S& ref = *s;
    services_.push_back(std::move(s));
    serviceIndex_.push_back({typeid(S), &ref});
    return ref;
  }
  template <class S>
  S* Find() const {
    for (auto& [type, service] : serviceIndex_)
      if (type == typeid(S)) return static_cast<S*>(service);
    for (auto& [type, service] : serviceIndex_)
      if (auto* s = dynamic_cast<S*>(service)) return s;
    return nullptr;
  }
  template <class S>
  S& Get() const {
    S* s = Find<S>();
    if (!s) ThrowMissingService(typeid(S));
    return *s;
  }

  // Frames.
  void Frame();
  void RunFrames(int frames);
  // Runs frames until this much real time has passed on the engine's clock.
  void RunSeconds(double realSeconds);
  // Runs frames until this much game time has passed (bounded, so time scale 0 cannot hang).
  void RunGameSeconds(double gameSeconds, int maxFrames = 1000000);
  bool inFrame() const { return inFrame_; }

  // The application's pause. A cause sets or clears itself; the app is paused while any
  // pausing cause is on and has the focus while no cause is on. Outside a frame the change
  // applies at once; inside one, at the start of the next frame. On a change the engine calls
  // OnApplicationFocus(false) then OnApplicationPause(true) (behaviours first, then services,
  // so the store is flushed after the game saved), and on the way back OnApplicationPause(false)
  // then OnApplicationFocus(true) (services first, so audio and input are back when the game
  // hears of it).
  void SetAppCovered(AppCover cause, bool covered, bool pauses = true);
  bool applicationPaused() const { return pausedBy_ != 0; }
  bool applicationFocused() const { return coveredBy_ == 0; }

  // Work handed over from other threads; runs on the main thread in the next frame.
  void Post(std::function<void()> work);

  // Scenes.
  Scene& CreateScene(const std::string& name);
  // Awake/OnEnable for every active object of the scene, then its Starts before next Update.
  void MakeLive(Scene& scene);
  void UnloadScene(Scene& scene);
  Scene* activeScene() const { return activeScene_; }
  void SetActiveScene(Scene* scene) { activeScene_ = scene; }
  Scene& persistentScene() { return *persistentScene_; }
  Scene& templateScene() { return *templateScene_; }
  const std::vector<std::unique_ptr<Scene>>& scenes() const override { return scenes_; }
  Scene* FindScene(const std::string& name) const;

  // Objects.
  GameObject& CreateGameObject(const std::string& name, Scene* scene = nullptr, Transform* parent = nullptr);
  // Creates an object as part of a template (never live) or of a scene under construction.
  GameObject& CreateObjectIn(Scene& scene, const std::string& name, Transform* parent, bool activeSelf = true);
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  void Destroy(Object* object, float delaySeconds = 0.0f);
  void DontDestroyOnLoad(GameObject& object);
  void MoveToScene(GameObject& object, Scene& scene) override;
  GameObject& CreatePrimitive(PrimitiveType type) override;
  // Services that give primitives their parts (render: mesh renderer; physics: collider).
  std::vector<std::function<void(GameObject&, PrimitiveType)>> primitiveBuilders;

  void ReportException(const Component* where, const char* callback, const std::string& what) override;

  // Lifecycle plumbing used by GameObject, Transform and Behaviour.
  void OnActiveChanged(GameObject& object) override;
  void OnEnabledChanged(Behaviour& behaviour) override;
  void OnComponentAdded(GameObject& object, Component& component) override;
  void NotifySceneLive(Scene& scene);

 private:
  // The scene a new top-level object joins: the active one, or a live "Untitled" scene made
  // for it when none is loaded.
  Scene& SceneForNewRoots();
  void ApplyActive(GameObject& object, bool parentActive);
  // A copy of the object and its descendants whose root is inactive, fields remapped.
  GameObject& CloneInactive(const GameObject& original, Transform* parent);
  void Enable(Behaviour& b);
  void Disable(Behaviour& b);
  // A component of an object that became active: Awake once and OnEnable for a behaviour (if
  // still active and enabled), the activation hook for any other.
  void WakeAndEnable(GameObject& object, Component& component);
  // OnDisable and the end of its routines for a behaviour; the deactivation hook for any other
  // component of an object that was active.
  void Deactivate(Component& component, bool objectWasActive);
  void AddToLists(Behaviour& b);
  void RemoveFromLists(Behaviour& b);
  void RunStarts();
  void Dispatch(int list, const char* name, void (Behaviour::*fn)());
  void CompactLists();
  void ProcessDestroys();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& component);
  void CollectHierarchy(GameObject& object, std::vector<GameObject*>& out);
  void DrainMainThreadQueue();
  void RunDelayedDestroys();
  void ApplyAppState();
  void DispatchBool(int list, const char* name, void (Behaviour::*fn)(bool), bool value);
  [[noreturn]] static void ThrowMissingService(const std::type_info& type);

  EngineOptions options_;
  std::unique_ptr<TimeSource> timeSource_;
  std::vector<std::unique_ptr<Service>> services_;
  std::vector<std::pair<std::type_index, Service*>> serviceIndex_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  Scene* templateScene_ = nullptr;

  // Update, LateUpdate, FixedUpdate, OnGUI, OnApplicationPause, OnApplicationFocus
  static constexpr int kListCount = 6;
  std::vector<Behaviour*> lists_[kListCount];
  bool listHoles_ = false;
  std::vector<Ref<Behaviour>> startQueue_;
  std::vector<Ref<Object>> destroyQueue_;
  struct DelayedDestroy {
    Ref<Object> object;
    double due;
  };
  std::vector<DelayedDestroy> delayedDestroys_;

  std::mutex postMutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<std::function<void()>> running_;

  bool inFrame_ = false;
  Engine* previous_ = nullptr;

  // Causes asked for (applied at the next frame start when asked inside a frame) and in force.
  uint32_t wantCovered_ = 0, wantPaused_ = 0;
  uint32_t coveredBy_ = 0, pausedBy_ = 0;
  bool applyingAppState_ = false;  // a callback that changes a cause takes effect next frame
};

}  // namespace host
