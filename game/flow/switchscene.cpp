/*
 * Forwards the scene name given by the button to the scene manager.
 */
#include "game/flow/switchscene.h"

#include "host/scene/scene_manager.h"

void switchscene::selectScn(std::string scn) { host::SceneManager::LoadScene(scn); }
