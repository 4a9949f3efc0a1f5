#pragma once
// MissionManager: creates the player from the character bank at the spawn location, and
// switches between the first level's crash cut scene and its playable objects.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class MissionManager : public host::Behaviour {
 private:
  // Index into the bank's players, read from "SelectedPlayerCarIndex" on the first frame.
  int selectedVehIndex = 0;

 public:
  // Where the player is created.
  host::Ref<host::Transform> spawnLocation;
  // The first level's crash cut scene.
  host::Ref<host::GameObject> crashAnimation;
  // The created player (overwritten on the first frame).
  host::Ref<host::GameObject> player;
  // Playable-scene objects shown after the cut scene.
  host::Ref<host::GameObject> crashedHeli;
  host::Ref<host::GameObject> firstAidBox;

  void Start() override;

  void OnLevel_1_CrahAnim();
  void OnLevel_1_GamePlay();

  int SelectedVehIndex() const { return selectedVehIndex; }

  static void Reflect(host::TypeBuilder<MissionManager>& t) {
    t.Field("spawnLocation", &MissionManager::spawnLocation)
        .Field("crashAnimation", &MissionManager::crashAnimation)
        .Field("player", &MissionManager::player)
        .Field("crashedHeli", &MissionManager::crashedHeli)
        .Field("firstAidBox", &MissionManager::firstAidBox);
    t.Op("OnLevel_1_CrahAnim", &MissionManager::OnLevel_1_CrahAnim)
        .Op("OnLevel_1_GamePlay", &MissionManager::OnLevel_1_GamePlay);
  }
};
