/*
 * Gives the type registry one name for each flow type and the loading screen, in a single call.
 * The name is a separate string, so renaming a class here does not rename what the registry knows
 * it by. Nothing here guards against a second call, so being idempotent rests on Register
 * accepting a name it already holds.
 */
#include "game/flow/register_flow_types.h"

#include "game/flow/game_manager.h"
#include "game/flow/game_play_canvas.h"
#include "game/flow/level_complete.h"
#include "game/flow/level_complete_canvas.h"
#include "game/flow/level_fail_canvas.h"
#include "game/flow/level_manager.h"
#include "game/flow/leveltrigger.h"
#include "game/flow/mission_manager.h"
#include "game/flow/player_bank.h"
#include "game/flow/spawn_player.h"
#include "game/flow/switchscene.h"
#include "game/frontend/loading_manager.h"
#include "host/core/type_registry.h"

void RegisterFlowTypes() {
  auto& r = host::TypeRegistry::Get();
  r.Register<PlayerBank>("PlayerBank");
  r.Register<LevelManager>("LevelManager");
  r.Register<MissionManager>("MissionManager");
  r.Register<SpawnPlayer>("SpawnPlayer");
  r.Register<GameManager>("GameManager");
  r.Register<GamePlayCanvas>("GamePlayCanvas");
  r.Register<LevelComplete>("LevelComplete");
  r.Register<leveltrigger>("leveltrigger");
  r.Register<LevelCompleteCanvas>("LevelCompleteCanvas");
  r.Register<LevelFailCanvas>("LevelFailCanvas");
  r.Register<switchscene>("switchscene");
  r.Register<LoadingManager>("LoadingManager");
}
