#pragma once
// HealthManager: a health bar that turns red when health is low, its own blood overlay, and the
// game over requested (once) when health reaches zero.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/image.h"

class HealthManager : public host::Behaviour {
 public:
  host::Ref<host::Image> healthBar;    // while unset, the behaviour does nothing
  host::Ref<host::Image> bloodSplash;  // low-health overlay
  host::Ref<host::GameObject> player;  // carries PlayerControls

  static constexpr float kRedBelow = 0.3f;
  static constexpr float kBloodBelow = 0.25f;

  void Update() override;

  bool gameOverRequested() const { return once; }

  static void Reflect(host::TypeBuilder<HealthManager>& t) {
    t.Field("healthBar", &HealthManager::healthBar)
        .Field("bloodSplash", &HealthManager::bloodSplash)
        .Field("player", &HealthManager::player);
    t.Op("FindPlayer", &HealthManager::FindPlayer);
  }

 private:
  // Sets `player` to the object tagged "Player".
  void FindPlayer();
  bool once = false;
  bool missingRecordReported_ = false;
};
