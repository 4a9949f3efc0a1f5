#pragma once
// ProgressKeys: the names of the preference keys the game keeps between runs, and the one
// guarded change of the cash balance. Every key is a 32-bit integer; an absent key reads 0.
#include <string>

struct ProgressKeys {
  // The level reached and played next, 0 to 14.
  static constexpr const char* LevelUnlocked = "LevelUnlocked";
  // The cash balance.
  static constexpr const char* Currency = "Currency";
  // Which player object a gameplay scene activates: 0 the first, 1 the second.
  static constexpr const char* SwitchPlayer = "SwitchPlayer";
  // First-run marker: 1 once a gameplay scene has started.
  static constexpr const char* Help = "Help";
  // Index into the character bank of the character the mission manager spawns.
  static constexpr const char* SelectedPlayerCarIndex = "SelectedPlayerCarIndex";
  // The game mode picked in the main menu.
  static constexpr const char* SelectedModeIndex = "SelectedModeIndex";
  // Counting triggers passed in the current scene.
  static constexpr const char* TriggerCounter = "TriggerCounter";
  // Per-character suffixes, appended to the character object's name.
  static constexpr const char* OwnedSuffix = "Owned";
  static constexpr const char* PlayerUnlockCounterSuffix = "PlayerUnlockCounter";

  static constexpr int kLastLevel = 14;  // levels are numbered 0 to 14

  // a + b, held at the 32-bit limits instead of wrapping around.
  static int SaturatingAdd(int a, int b);
  // Reads "Currency", adds `amount` (saturating) and writes it back; returns the new balance.
  // A balance at the largest value stays there rather than turning negative.
  static int AddCurrency(int amount);
};
