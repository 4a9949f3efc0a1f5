#pragma once
// HealthBarHandler: a filled bar image that mirrors the player's health, with a low-health
// refill a scene can trigger.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/image.h"

class PlayerControls;

class HealthBarHandler : public host::Behaviour {
 public:
  host::Ref<host::Image> healthBar;  // replaced on the first frame by the image on this object
  host::Ref<PlayerControls> player;  // found on the first frame

  // Health the refill sets.
  static constexpr float kRefillHealth = 0.3f;

  void Start() override;
  void Update() override;

  // After 1 s of game time, sets the player's health to 0.3 (it does not add).
  void LowHealth();

  static void Reflect(host::TypeBuilder<HealthBarHandler>& t) {
    t.Field("healthBar", &HealthBarHandler::healthBar).Field("player", &HealthBarHandler::player);
    t.Op("LowHealth", &HealthBarHandler::LowHealth).Op("InvokeHealth", &HealthBarHandler::InvokeHealth);
  }

 private:
  void InvokeHealth();
};
