#include "game/flow/spawn_player.h"

#include "game/flow/placement.h"
#include "host/api/objects.h"
#include "host/core/log.h"

void SpawnPlayer::SpawnPlayerpoint() {
  host::GameObject& created = host::Instantiate(*player);
  playerObject = created;
  Placement::PlaceAt(created.transform(), *spawnLocation);
  host::Debug::Log("Done");
}

// Destroying a player that is already gone does nothing.
void SpawnPlayer::DestroyPlayer() {
  if (playerObject) host::Destroy(playerObject.get());
}
