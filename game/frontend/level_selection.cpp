/*
 * Both methods hand straight over to shared static services and keep no state here.
 */
#include "game/frontend/level_selection.h"

#include "game/flow/game_manager.h"
#include "host/scene/scene_manager.h"

void LevelSelection::Start() { GameManager::EnterRunningState(); }

void LevelSelection::SelectScene(std::string scn) { host::SceneManager::LoadScene(scn); }
