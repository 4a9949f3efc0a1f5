/*
 * Forwards each call to the store of whichever engine is current at that moment; nothing is cached
 * here, and the success flags that SetInt and Save return are dropped.
 */
#include "host/prefs/player_prefs.h"

namespace host {

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  return PreferenceStore::Get().GetInt(key, defaultValue);
}
void PlayerPrefs::SetInt(const std::string& key, int value) { PreferenceStore::Get().SetInt(key, value); }
bool PlayerPrefs::HasKey(const std::string& key) { return PreferenceStore::Get().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { PreferenceStore::Get().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { PreferenceStore::Get().DeleteAll(); }
void PlayerPrefs::Save() { PreferenceStore::Get().Save(); }

}  // namespace host
