/*
 * Passes integer values to the engine's preference store, or to a map in memory when none is
 * found. The store is looked up on each call, so one that appears later takes over, without the
 * values kept in memory until then.
 */
#include "host/ads/reward_store.h"

#include "host/core/log.h"
#include "host/prefs/preference_store.h"

namespace host::rewards {

void RewardStore::WarnNoStore() const {
  if (warned_) return;
  // Mutable, so that the const readers can set it too.
  warned_ = true;
  Debug::LogWarning(owner_ + ": no preference store in the engine; progress is kept for this run only");
}

bool RewardStore::Has(const std::string& key) const {
  if (PreferenceStore* s = PreferenceStore::Find()) return s->HasKey(key);
  WarnNoStore();
  return memory_.count(key) > 0;
}

int RewardStore::Get(const std::string& key, int defaultValue) const {
  if (PreferenceStore* s = PreferenceStore::Find()) return s->GetInt(key, defaultValue);
  WarnNoStore();
  auto it = memory_.find(key);
  return it == memory_.end() ? defaultValue : it->second;
}

void RewardStore::Set(const std::string& key, int value) {
  if (PreferenceStore* s = PreferenceStore::Find()) {
    s->SetInt(key, value);
    return;
  }
  WarnNoStore();
  memory_[key] = value;
}

void RewardStore::Delete(const std::string& key) {
  if (PreferenceStore* s = PreferenceStore::Find()) {
    s->DeleteKey(key);
    return;
  }
  // Erasing a key that is not there does nothing.
  memory_.erase(key);
}

void RewardStore::Save() {
  if (PreferenceStore* s = PreferenceStore::Find()) s->Save();
}

}  // namespace host::rewards
