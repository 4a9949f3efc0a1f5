/*
 * Leaves the failed level: main menu and restart go through the game manager, while LoadNextScn
 * loads the named scene directly.
 */
#include "game/flow/level_fail_canvas.h"

#include "game/flow/game_manager.h"
#include "host/scene/scene_manager.h"

void LevelFailCanvas::OnMainMenu() { GameManager::Instance->OnMainMenu(); }
void LevelFailCanvas::OnRestart() { GameManager::Instance->OnRestartGame(); }
void LevelFailCanvas::LoadNextScn(std::string scene) { host::SceneManager::LoadScene(scene); }
