#pragma once
// host::testing::World: an engine on the null backends with the virtual clock, for tests and
// benchmarks. It captures the log, steps frames and advances game or real seconds. It lives
// outside host/ because it registers the game's types unless told otherwise.
#include <functional>
#include <memory>
#include <string>

#include "host/core/log.h"
#include "host/engine.h"

namespace host::testing {

struct WorldOptions {
  double frameSeconds = 1.0 / 60.0;
  uint64_t seed = 1;
  bool installServices = true;  // the headless services (physics, audio, UI, ...)
  bool echoLog = false;         // also print log lines (handy while debugging a test)
  // Registers the types scenes and hooks may name; empty means the game's (RegisterGameTypes).
  std::function<void()> registerTypes = nullptr;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();

  Engine& engine() { return *engine_; }
  // A live scene that new objects go to.
  Scene& scene() { return *scene_; }

  GameObject& Create(const std::string& name, GameObject* parent = nullptr);
  template <class T>
  T& Add(GameObject& go) {
    return *go.AddComponent<T>();
  }

  void Step(int frames = 1) { engine_->RunFrames(frames); }
  void AdvanceGame(double seconds) { engine_->RunGameSeconds(seconds); }
  void AdvanceReal(double seconds) { engine_->RunSeconds(seconds); }

  CaptureSink& log() { return *capture_; }
  bool Logged(const std::string& fragment) const { return capture_->Contains(fragment); }

 private:
  std::shared_ptr<CaptureSink> capture_;
  std::shared_ptr<ConsoleSink> console_;
  std::unique_ptr<Engine> engine_;
  Scene* scene_ = nullptr;
};

}  // namespace host::testing
