#include "game/flow/switchscene.h"

#include "host/scene/scene_service.h"

void switchscene::selectScn(std::string scn) { host::SceneManager::LoadScene(scn); }
