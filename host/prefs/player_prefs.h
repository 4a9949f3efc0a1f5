#pragma once
// PlayerPrefs: the game's view of the current engine's PreferenceStore.
// Absent keys read the default (0 unless given). Without a store in the current engine every
// call throws std::logic_error, which the engine's guard reports around game callbacks.
#include <string>

#include "host/prefs/data_dir.h"
#include "host/prefs/preference_store.h"

namespace host {

struct PlayerPrefs {
  static int GetInt(const std::string& key, int defaultValue = 0);
  static void SetInt(const std::string& key, int value);
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static void Save();
};

}  // namespace host
