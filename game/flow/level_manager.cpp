/*
 * Opens the stored level inside the current scene. Start reads the level number, OpenLevel turns
 * it into a scene-local index, and CheckIndex guards both lists before an object is activated or
 * moved. In test mode the authored index goes through the same path without the store.
 */
#include "game/flow/level_manager.h"

#include <string>

#include "game/flow/level_scenes.h"
#include "game/flow/placement.h"
#include "game/flow/progress_keys.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"

void LevelManager::Start() {
  // A later level manager removes itself at the end of the frame but still sets up its level.
  if (!Instance)
    Instance = this;
  else
    host::Destroy(this);
  if (!testMode) levelNum = host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked);
  OpenLevel();
}

void LevelManager::OpenLevel() {
  // Subtracts in place, so levelNum must hold the full level number on entry, as Start arranges.
  // Stored level 10 has first level 9 and becomes index 1.
  if (!testMode) levelNum -= LevelScenes::FirstLevelOf(host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked));
  // Both lists are checked first, so a bad index activates nothing and moves nobody.
  if (!CheckIndex(levels, "levels") || !CheckIndex(playerspawn, "playerspawn")) return;
  levels[static_cast<size_t>(levelNum)]->SetActive(true);
  TransformPlayer();
}

void LevelManager::TransformPlayer() {
  // Checked again because this is also an operation that can be called without OpenLevel.
  if (!CheckIndex(playerspawn, "playerspawn")) return;
  Placement::PlaceAt(player->transform(), playerspawn[static_cast<size_t>(levelNum)]->transform());
}

int LevelManager::LevelNumberForMessages() const {
  if (testMode) return levelNum;
  // levelNum may already be scene-local here, so the full number comes from the store.
  return host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked);
}

bool LevelManager::CheckIndex(const std::vector<host::Ref<host::GameObject>>& list, const char* listName) const {
  std::string where = attached() ? gameObject().transform().path() : std::string("LevelManager");
  if (levelNum < 0 || static_cast<size_t>(levelNum) >= list.size()) {
    host::Debug::LogError(where + ": LevelManager has no entry for level " + std::to_string(LevelNumberForMessages()) +
                          " (scene-local index " + std::to_string(levelNum) + ") in '" + listName + "', which holds " +
                          std::to_string(list.size()) + (list.size() == 1 ? " entry" : " entries"));
    return false;
  }
  // Only reached with the index in range, which makes this element access valid.
  if (!list[static_cast<size_t>(levelNum)]) {
    host::Debug::LogError(where + ": LevelManager's '" + listName + "' entry " + std::to_string(levelNum) +
                          " for level " + std::to_string(LevelNumberForMessages()) + " is not set");
    return false;
  }
  return true;
}
