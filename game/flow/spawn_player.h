#pragma once
// SpawnPlayer: creates a player from its own template at a spawn point on the first frame.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class SpawnPlayer : public host::Behaviour {
 public:
  // The player created by the last SpawnPlayerpoint().
  host::Ref<host::GameObject> playerObject;
  // The template to create.
  host::Ref<host::GameObject> player;
  // Where the player is created.
  host::Ref<host::Transform> spawnLocation;

  void Start() override { SpawnPlayerpoint(); }

  void SpawnPlayerpoint();
  void DestroyPlayer();

  static void Reflect(host::TypeBuilder<SpawnPlayer>& t) {
    t.Field("playerObject", &SpawnPlayer::playerObject)
        .Field("player", &SpawnPlayer::player)
        .Field("spawnLocation", &SpawnPlayer::spawnLocation);
    t.Op("SpawnPlayerpoint", &SpawnPlayer::SpawnPlayerpoint).Op("DestroyPlayer", &SpawnPlayer::DestroyPlayer);
  }
};
