/*
 * Does the balance arithmetic in 64 bits and clamps it to the int range before anything is stored.
 */
#include "game/flow/progress_keys.h"

#include <cstdint>
#include <limits>

#include "host/prefs/player_prefs.h"

int ProgressKeys::SaturatingAdd(int a, int b) {
  int64_t sum = static_cast<int64_t>(a) + static_cast<int64_t>(b);
  if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(sum);
}

int ProgressKeys::AddCurrency(int amount) {
  // With 2147483600 stored, adding 100 makes 2147483700, which is stored as 2147483647.
  int balance = SaturatingAdd(host::PlayerPrefs::GetInt(Currency), amount);
  host::PlayerPrefs::SetInt(Currency, balance);
  return balance;
}
