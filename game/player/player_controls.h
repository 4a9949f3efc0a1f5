#pragma once
// PlayerControls: the player's health record, on the player character. Health is a fraction
// of a capacity; each contact with a "Crawler" trigger removes a little, a blood overlay
// flashes on every hit and stays on while health is low, and the hit that reaches zero fails
// the level through the game manager (once).
#include <functional>

#include "game/flow/static_event.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/image.h"

class PlayerControls : public host::Behaviour {
 private:
  // Set when a hit brought health to zero and the level fail was requested; never cleared.
  bool once = false;

 public:
  // Read by HealthManager: when false, that display drives its own blood overlay.
  bool useHealth = false;
  float totalHealthcapacity = 1.0f;  // upper bound of health
  float currentHealth = 1.0f;        // 0 is dead
  // One hit removes healthDamageRate x the physics step length (s).
  float healthDamageRate = 0.01f;
  host::Ref<host::Image> BloodSplash;

  // Below this health the blood overlay stays on.
  static constexpr float kLowHealth = 0.27f;

  using onPlayerSpawned = std::function<void(PlayerControls& player)>;
  using onPlayerDied = std::function<void(PlayerControls& player)>;
  // Class-wide events; nothing in the game raises or subscribes to them yet.
  static inline StaticEvent<PlayerControls&> OnPlayerSpawned;
  static inline StaticEvent<PlayerControls&> OnPlayerDied;

  void Update() override;
  void OnTriggerEnter(host::Collider& other) override;

  // Applies one hit.
  void HealthDamage();
  // Hides the blood overlay (called by name 0.5 s of game time after each hit).
  void Blood();
  // Waits 2 s of real time and logs "Game Over"; the argument does not change the wait.
  host::Routine OnGameOver(float delayTime);

  bool levelFailRequested() const { return once; }

  static void Reflect(host::TypeBuilder<PlayerControls>& t) {
    t.Field("useHealth", &PlayerControls::useHealth)
        .Field("totalHealthcapacity", &PlayerControls::totalHealthcapacity)
        .Field("currentHealth", &PlayerControls::currentHealth)
        .Field("healthDamageRate", &PlayerControls::healthDamageRate)
        .Field("BloodSplash", &PlayerControls::BloodSplash);
    t.Op("HealthDamage", &PlayerControls::HealthDamage)
        .Op("Blood", &PlayerControls::Blood)
        .Op("OnGameOver", &PlayerControls::OnGameOver);
  }
};
