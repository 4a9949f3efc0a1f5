#pragma once
// PlayerShotReceiver: on the player, next to PlayerControls. It takes the enemies'
// "PlayerTakeDamage" message (the shot's damage) and removes damage x healthPerDamage of
// health through the health record's own hit, so the clamp, the blood overlay, its delayed
// hide and the once-only level fail stay in one place. When the player dies it tells the
// enemies (PlayerHealthManager::Die) once per death, if notifyEnemies is on.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class PlayerControls;

class PlayerShotReceiver : public host::Behaviour {
 public:
  // Health (a fraction of the record's capacity) per point of shot damage: a shot of 10
  // costs a tenth of the default capacity of 1.
  float healthPerDamage = 0.01f;
  bool notifyEnemies = true;

  void Awake() override;
  void Update() override;
  // The enemies' shot. Negative or non-finite damage is ignored (a shot never heals).
  void PlayerTakeDamage(float damage);

  bool enemiesNotified() const { return notified_; }

  static void Reflect(host::TypeBuilder<PlayerShotReceiver>& t);

 private:
  PlayerControls* Record();
  void NotifyIfDead(const PlayerControls& record);

  host::Ref<PlayerControls> record_;
  bool notified_ = false;
};
