#include "game/player/player_shot_receiver.h"

#include <cmath>

#include "game/enemy/player_health_manager.h"
#include "game/player/player_controls.h"
#include "host/core/log.h"
#include "host/core/time.h"

void PlayerShotReceiver::Awake() { record_ = GetComponent<PlayerControls>(); }

PlayerControls* PlayerShotReceiver::Record() {
  if (!record_) record_ = GetComponent<PlayerControls>();
  return record_.get();
}

void PlayerShotReceiver::PlayerTakeDamage(float damage) {
  if (!(damage > 0.0f) || !std::isfinite(damage)) return;
  PlayerControls* record = Record();
  if (!record) {
    host::Debug::LogWarning("PlayerShotReceiver on " + transform().path() +
                            ": no PlayerControls on this object; the shot is lost");
    return;
  }
  // The record's hit removes healthDamageRate x the physics step; for this one hit the rate
  // is set so that the hit removes exactly the shot's share of health.
  const float step = host::Time::fixedDeltaTime();
  const float savedRate = record->healthDamageRate;
  record->healthDamageRate = damage * healthPerDamage / step;
  try {
    record->HealthDamage();
  } catch (...) {
    record->healthDamageRate = savedRate;
    NotifyIfDead(*record);
    throw;  // the engine reports it with this object's path
  }
  record->healthDamageRate = savedRate;
  NotifyIfDead(*record);
}

// Deaths by other means (creatures, the game manager's setters) are caught here too.
void PlayerShotReceiver::Update() {
  if (PlayerControls* record = record_.get()) NotifyIfDead(*record);
}

void PlayerShotReceiver::NotifyIfDead(const PlayerControls& record) {
  if (record.currentHealth > 0.0f) {
    notified_ = false;  // alive (again, after a revive): the next death is told too
    return;
  }
  if (notified_ || !notifyEnemies) return;
  notified_ = true;
  Hollin::Vexar::Enemy::PlayerHealthManager::Die();
}

void PlayerShotReceiver::Reflect(host::TypeBuilder<PlayerShotReceiver>& t) {
  t.Field("healthPerDamage", &PlayerShotReceiver::healthPerDamage)
      .Field("notifyEnemies", &PlayerShotReceiver::notifyEnemies)
      .Op("PlayerTakeDamage", &PlayerShotReceiver::PlayerTakeDamage);
}
