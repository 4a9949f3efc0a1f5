#pragma once
// SceneManager: the game's view of the current engine's scene loading. A switch happens at the
// start of the next frame; a name or index the build does not contain is a logged error and the
// current scene keeps running.
#include <memory>
#include <string>

#include "host/scene/async_operation.h"

namespace host {

class Scene;

struct SceneManager {
  static void LoadScene(const std::string& name);
  static void LoadScene(int buildIndex);
  // Never null: a refused request gives an operation that is done and failed().
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
  static Scene* GetActiveScene();
  static int sceneCountInBuildSettings();
};

}  // namespace host
