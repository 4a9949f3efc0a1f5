#pragma once
// Runtime: what host/core asks of the engine running on this process (its clock, random source
// and scheduler, the loaded scenes, and the lifecycle notifications objects send when they are
// activated, enabled, given components or moved). The engine implements it, so core depends on
// this interface and never on the engine itself.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "host/core/random.h"
#include "host/core/scheduler.h"
#include "host/core/time.h"

namespace host {

class Behaviour;
class Component;
class GameObject;
class Scene;
enum class PrimitiveType;

class Runtime {
 public:
  // The runtime running on this process (the most recently created one still alive).
  static Runtime& current();  // throws std::logic_error when none runs
  static Runtime* currentOrNull() { return current_; }

  Clock& clock() { return clock_; }
  RandomSource& random() { return random_; }
  Scheduler& scheduler() { return scheduler_; }

  // Every scene: loaded ones, the persistent scene and the (never live) template scene.
  virtual const std::vector<std::unique_ptr<Scene>>& scenes() const = 0;

  // Lifecycle plumbing used by GameObject, Transform and Behaviour.
  virtual void OnActiveChanged(GameObject& object) = 0;
  virtual void OnEnabledChanged(Behaviour& behaviour) = 0;
  virtual void OnComponentAdded(GameObject& object, Component& component) = 0;
  // Moves an object and its descendants to another scene (ownership and roots).
  virtual void MoveToScene(GameObject& object, Scene& scene) = 0;
  // A new object in the active scene with the parts the services give a primitive.
  virtual GameObject& CreatePrimitive(PrimitiveType type) = 0;

  // Runs f, catching any exception; the log line names the object, behaviour and callback.
  template <class F>
  void Guard(const Component* where, const char* callback, F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      ReportException(where, callback, e.what());
    } catch (...) {
      ReportException(where, callback, "unknown exception");
    }
  }
  virtual void ReportException(const Component* where, const char* callback, const std::string& what) = 0;

 protected:
  explicit Runtime(uint64_t seed) : random_(seed), scheduler_(clock_) {}
  virtual ~Runtime() = default;
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Set by the engine when it is created, around its frames and when it goes.
  static Runtime* current_;

  Clock clock_;
  RandomSource random_;
  Scheduler scheduler_;
};

}  // namespace host
