#pragma once
// Behaviour: a component with an enabled flag and the lifecycle callbacks the engine calls at
// fixed points of its object's life (see docs/architecture.md for the frame order).
#include <string>

#include "host/core/component.h"
#include "host/core/game_object.h"
#include "host/core/routine.h"
#include "host/core/transform.h"

namespace host {

class Collider;
struct Collision;

class Behaviour : public Component {
 public:
  Behaviour() = default;
  Behaviour(const Behaviour& other) : Component(other), enabled_(other.enabled_) {}
  ~Behaviour() override;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const { return live_; }

  // Lifecycle, in the order the engine calls them.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics messages (they reach disabled behaviours too).
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  // Presentation passes.
  virtual void OnGUI() {}
  virtual void OnAnimatorIK(int /*layerIndex*/) {}
  // The application: paused (sent to the background, covered by a full-screen ad, the desktop
  // window minimised or unfocused) and resumed; it lost or regained the focus. Only started,
  // enabled behaviours whose type overrides them are called (see Engine::SetAppCovered).
  virtual void OnApplicationPause(bool /*pauseStatus*/) {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}

  // Timed sequences: run at once up to the first suspension; stopped by StopCoroutine, by the
  // object's deactivation or by destruction, not by disabling the behaviour.
  Coroutine StartCoroutine(Routine routine);
  void StopCoroutine(Coroutine coroutine);
  void StopAllCoroutines();

  // Delayed calls of a registered operation by name, on game time. They survive disabling and
  // deactivation and end with the behaviour.
  void Invoke(const std::string& operation, float delaySeconds);
  void InvokeRepeating(const std::string& operation, float firstSeconds, float everySeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& operation);
  bool IsInvoking(const std::string& operation) const;

  // Engine bookkeeping.
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }

 private:
  // The lifecycle flags and the callback-list slots are the engine's bookkeeping: a public
  // setter would let a behaviour read as awoken, started or live without the calls that go
  // with it, or leave a stale slot in a per-frame list.
  friend class Engine;
  // True the first time only: Awake runs once.
  bool MarkAwoken() {
    if (awoken_) return false;
    awoken_ = true;
    return true;
  }
  // Live: OnEnable called and OnDisable not yet. False when it already was (or was not).
  bool SetLive(bool live) {
    if (live_ == live) return false;
    live_ = live;
    return true;
  }
  // Queued for Start once until the queue takes it; false when it is queued already.
  bool QueueStart() {
    if (startQueued_) return false;
    startQueued_ = true;
    return true;
  }
  // Taken from the start queue: true when Start is due now (live, not started), and from then
  // on it reads as started.
  bool TakeStart() {
    startQueued_ = false;
    if (!live_ || started_) return false;
    started_ = true;
    return true;
  }
  void SetCallbacks(uint32_t mask) { callbackMask_ = mask; }
  // Where the behaviour stands in the engine's callback list `list` (-1: not on it).
  void SetListSlot(int list, int slot) { listIndex_[list] = slot; }

  // The routine count mirrors the scheduler's routines of this behaviour (it lets StopAll and
  // deactivation skip the scheduler when there are none); only the scheduler keeps it.
  friend class Scheduler;
  void RoutineStarted() { ++routineCount_; }
  void RoutineEnded() { --routineCount_; }
  void RoutinesStopped() { routineCount_ = 0; }

  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable called, OnDisable not yet
  bool startQueued_ = false;
  uint32_t callbackMask_ = 0;                    // which per-frame callbacks the type overrides
  int listIndex_[6] = {-1, -1, -1, -1, -1, -1};  // one per engine callback list
  int routineCount_ = 0;
};

}  // namespace host
