/*
 * Builds an engine on a virtual clock with a captured log and one live, active scene for tests.
 * Construction goes sinks, engine, types, services, scene, and destruction ends the engine before
 * its sinks.
 */
#include "support/world.h"

#include "game/register_types.h"
#include "host/services.h"

namespace host::testing {

World::World(WorldOptions options) : capture_(std::make_shared<CaptureSink>()) {
  Log::ClearSinks();
  Log::AddSink(capture_);
  if (options.echoLog) {
    console_ = std::make_shared<ConsoleSink>();
    Log::AddSink(console_);
  }
  EngineOptions eo;
  eo.virtualClock = true;
  eo.frameSeconds = options.frameSeconds;
  eo.seed = options.seed;
  engine_ = std::make_unique<Engine>(eo);
  if (options.registerTypes)
    options.registerTypes();
  else
    RegisterGameTypes();
  if (options.installServices) InstallHeadlessServices(*engine_);
  scene_ = &engine_->CreateScene("Test");
  engine_->SetActiveScene(scene_);
  engine_->MakeLive(*scene_);
}

World::~World() {
  // The engine goes first so that anything it logs while shutting down still reaches the capture
  // sink.
  engine_.reset();
  Log::RemoveSink(capture_);
  if (console_) Log::RemoveSink(console_);
}

GameObject& World::Create(const std::string& name, GameObject* parent) {
  return engine_->CreateGameObject(name, scene_, parent ? &parent->transform() : nullptr);
}

}  // namespace host::testing
