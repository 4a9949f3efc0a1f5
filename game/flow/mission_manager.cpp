/*
 * Creates the selected character on the first frame and later swaps the crash cut scene with the
 * playable objects. Start checks the bank, the index, the template and the spawn point in turn. A
 * bad index falls back to the first character; the other failures log an error and leave player as
 * the scene set it.
 */
#include "game/flow/mission_manager.h"

#include <string>

#include "game/flow/placement.h"
#include "game/flow/player_bank.h"
#include "game/flow/progress_keys.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"

void MissionManager::Start() {
  selectedVehIndex = host::PlayerPrefs::GetInt(ProgressKeys::SelectedPlayerCarIndex);
  PlayerBank* bank = PlayerBank::Instance();
  if (!bank) {
    host::Debug::LogError(transform().path() + ": MissionManager: no character bank \"PlayerBank\"; no player created");
    return;
  }
  if (bank->players.empty()) {
    host::Debug::LogError(transform().path() + ": MissionManager: the character bank \"PlayerBank\" lists no players");
    return;
  }
  // With 3 players, 0 to 2 pass, while -1 and 3 fall back to 0, which exists because an empty bank
  // has already returned.
  if (selectedVehIndex < 0 || static_cast<size_t>(selectedVehIndex) >= bank->players.size()) {
    host::Debug::LogWarning(transform().path() + ": MissionManager: \"SelectedPlayerCarIndex\" " +
                            std::to_string(selectedVehIndex) + " is outside the character bank (" +
                            std::to_string(bank->players.size()) + " players); spawning the first character");
    selectedVehIndex = 0;
  }
  const PlayerBank::Player& chosen = bank->players[static_cast<size_t>(selectedVehIndex)];
  if (!chosen.playerObject) {
    host::Debug::LogError(transform().path() + ": MissionManager: character " + std::to_string(selectedVehIndex) +
                          " of \"PlayerBank\" has no playerObject template");
    return;
  }
  if (!spawnLocation) {
    host::Debug::LogError(transform().path() + ": MissionManager: no spawnLocation set; no player created");
    return;
  }
  // Made beside its spawn point (same parent), so the point's local angles mean the same for it
  // and a spawn point inside the player object carries the chosen character with that player.
  host::GameObject& created = host::Instantiate(*chosen.playerObject, spawnLocation->parent());
  // Replaces the scene's reference, so the two cut scene methods switch this new instance.
  player = created;
  Placement::PlaceAt(created.transform(), *spawnLocation);
}

// The exact reverse of OnLevel_1_GamePlay: an object hidden here must be shown again there, or it
// stays missing during play.
void MissionManager::OnLevel_1_CrahAnim() {
  crashAnimation->SetActive(true);
  player->SetActive(false);
  crashedHeli->SetActive(false);
  firstAidBox->SetActive(false);
}

void MissionManager::OnLevel_1_GamePlay() {
  crashAnimation->SetActive(false);
  player->SetActive(true);
  crashedHeli->SetActive(true);
  firstAidBox->SetActive(true);
}
