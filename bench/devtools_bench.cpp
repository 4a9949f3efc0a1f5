// The designer tools cost nothing when they are off: a frame of a gameplay level with guards,
// as `play` and `sim` run it with the tools' hooks in place but --watch and the F1 overlay off,
// against the bare engine frame, in one run. For scale, the same with --watch on (the reloader
// polled every frame as the game loop does, no edits) and with the guards' debug shapes gathered every frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "host/devtools/debug_shapes.h"
#include "host/devtools/scene_reloader.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene.h"
#include "host/scene/scene_service.h"
#include "host/testing/world.h"

#ifdef STRANDFALL_HAS_DESKTOP
#include "desktop/dev_overlay.h"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// A started gameplay level: level 0 of "Gameplay_1" (a guard, the player, the navmesh).
std::unique_ptr<host::testing::World> GameplayLevel() {
  auto world = std::make_unique<host::testing::World>();
  host::PlayerPrefs::SetInt("LevelUnlocked", 0);
  world->engine().Get<host::SceneService>().LoadScene("Gameplay_1");
  world->Step(300);  // past the opening cut scene
  return world;
}

// Times `tools` against `bare`, alternating which goes first so neither gains from the order.
template <class A, class B>
void Compare(benchmark::State& state, A&& tools, B&& bare) {
  double toolsNs = 0, bareNs = 0;
  int64_t rounds = 0;
  auto time = [](auto& f) {
    const auto t0 = Clock::now();
    for (int i = 0; i < 20; ++i) f();
    return std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
  };
  for (auto _ : state) {
    if (rounds % 2 == 0) {
      toolsNs += time(tools);
      bareNs += time(bare);
    } else {
      bareNs += time(bare);
      toolsNs += time(tools);
    }
    ++rounds;
  }
  const double frames = static_cast<double>(rounds * 20);
  state.counters["tools_ns"] = toolsNs / frames;
  state.counters["bare_ns"] = bareNs / frames;
  state.counters["ratio"] = bareNs > 0 ? toolsNs / bareNs : 0;
}

void BM_Frame_ToolsOff(benchmark::State& state) {
  auto world = GameplayLevel();
  host::Engine& engine = world->engine();
  if (!engine.activeScene() || engine.activeScene()->name() != "Gameplay_1") {
    state.SkipWithError("Gameplay_1 did not load");
    return;
  }
  std::unique_ptr<host::SceneReloader> reloader;  // no --watch
#ifdef STRANDFALL_HAS_DESKTOP
  desktop::DevOverlay overlay;  // closed, no debug drawing: what DesktopRuntime::Step calls
  desktop::FrameTimes times;
#endif
  Compare(
      state,
      [&] {
        if (reloader) reloader->Poll();
#ifdef STRANDFALL_HAS_DESKTOP
        if (overlay.RunFrame()) engine.Frame();
        overlay.Draw(times, engine, 1280, 720, false);
#else
        engine.Frame();
#endif
      },
      [&] { engine.Frame(); });
}
BENCHMARK(BM_Frame_ToolsOff)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_Frame_WatchOn(benchmark::State& state) {
  auto world = GameplayLevel();
  host::Engine& engine = world->engine();
  host::SceneReloader reloader(engine);
  std::string error;
  if (!reloader.Start(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Compare(
      state,
      [&] {
        reloader.Poll();
        engine.Frame();
      },
      [&] { engine.Frame(); });
}
BENCHMARK(BM_Frame_WatchOn)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void BM_Frame_DebugShapesOfEveryLayer(benchmark::State& state) {
  auto world = GameplayLevel();
  host::Engine& engine = world->engine();
  host::DebugShapes shapes;
  Compare(
      state,
      [&] {
        engine.Frame();
        shapes.Gather(engine, host::kDebugSight | host::kDebugHearing | host::kDebugNav | host::kDebugColliders);
        benchmark::DoNotOptimize(shapes.lines().data());
      },
      [&] { engine.Frame(); });
}
BENCHMARK(BM_Frame_DebugShapesOfEveryLayer)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
