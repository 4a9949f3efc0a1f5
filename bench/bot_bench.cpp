// The autoplay bot's cost: a headless frame of a level with the bot deciding (reading the
// level, planning, steering, aiming) against a frame of the same level, in the same state and
// with the same controls held, without it. The bot must stay a small share of a frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "game/flow/game_manager.h"
#include "game/register_types.h"
#include "host/engine.h"
#include "host/prefs/preference_store.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "ratio.h"
#include "tools/bot/pilot.h"

namespace {

// One gameplay scene on the headless services with level `level` stored, like `strandfall bot`.
struct LevelWorld {
  std::unique_ptr<host::Engine> engine;
  int level;
  explicit LevelWorld(int levelNumber) : level(levelNumber) {
    host::EngineOptions eo;
    eo.virtualClock = true;
    eo.seed = 1;
    engine = std::make_unique<host::Engine>(eo);
    RegisterGameTypes();
    host::ServiceOptions so;
    so.headless = true;
    host::InstallServices(*engine, so);
    Restart();
  }
  void Restart() {
    host::PreferenceStore::Find()->SetInt("LevelUnlocked", level);
    engine->Get<host::SceneService>().LoadScene(level < 4 ? "Gameplay_1" : level < 9 ? "Gameplay_2" : "Gameplay_3");
    engine->RunFrames(2);
  }
  // The level is over (goal reached or player dead): play it again.
  bool Over() const {
    GameManager* gm = GameManager::Instance.get();
    return !gm || (gm->gameComplete && gm->gameComplete->activeInHierarchy()) ||
           (gm->gameOver && gm->gameOver->activeInHierarchy());
  }
};

void BotFrameAgainstPlainFrame(benchmark::State& state) {
  LevelWorld world(static_cast<int>(state.range(0)));
  bot::BotOptions options;
  bot::LevelReport report;
  bot::Pilot pilot(*world.engine);
  pilot.Begin(report, options);
  std::string reason;
  auto next = [&] {
    if (world.Over()) {
      world.Restart();
      report = {};
      pilot.Begin(report, options);
    }
  };
  bench::ReportRatio(
      state,
      [&] {
        next();
        pilot.Drive(reason);
        world.engine->Frame();
      },
      [&] {
        next();
        world.engine->Frame();  // the controls the bot set last stay held
      },
      8);
  state.counters["frames"] = static_cast<double>(world.engine->clock().frameCount());
}
BENCHMARK(BotFrameAgainstPlainFrame)->Arg(4)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
