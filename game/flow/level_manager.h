#pragma once
// LevelManager: turns the stored level into an index into this gameplay scene's own lists,
// activates that level (authored inactive) and moves the player to its placement point.
// The scene-local index is the level number minus the first level of its scene, so each
// gameplay scene lists only its own levels.
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class LevelManager : public host::Behaviour {
 public:
  // When true, the authored levelNum is used unchanged and the store is not consulted.
  bool testMode = false;
  // Index of the active level in `levels` and `playerspawn`.
  int levelNum = 0;
  // The live level manager of the current scene.
  static inline host::Ref<LevelManager> Instance;
  // Placement point of each level, same order as `levels`.
  std::vector<host::Ref<host::GameObject>> playerspawn;
  // The player object moved to the level's placement point.
  host::Ref<host::GameObject> player;
  // The levels of this scene, authored inactive.
  std::vector<host::Ref<host::GameObject>> levels;

  void Start() override;

  // Applies the level offset, activates the level and places the player.
  void OpenLevel();
  // Places `player` at playerspawn[levelNum].
  void TransformPlayer();

  static void Reflect(host::TypeBuilder<LevelManager>& t) {
    t.Field("testMode", &LevelManager::testMode)
        .Field("levelNum", &LevelManager::levelNum)
        .Field("playerspawn", &LevelManager::playerspawn)
        .Field("player", &LevelManager::player)
        .Field("levels", &LevelManager::levels);
    t.Op("OpenLevel", &LevelManager::OpenLevel).Op("TransformPlayer", &LevelManager::TransformPlayer);
  }

 private:
  // The level number levelNum stands for, for messages.
  int LevelNumberForMessages() const;
  // False (after an error line) when levelNum is outside `list` or its entry is unset.
  bool CheckIndex(const std::vector<host::Ref<host::GameObject>>& list, const char* listName) const;
};
