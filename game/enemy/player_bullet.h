#pragma once
// PlayerBullet: the player's bullet. It lives 3 seconds whatever it hits; touching a collider
// whose object carries enemyTag takes the hit enemy's enemyTakeDamageValue off the shared
// enemy health through that object's EnemyHealthManager.
#include <string>

#include "game/enemy/ai_data.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::HealthAndDamage {

class PlayerBullet : public host::Behaviour {
 public:
  static constexpr float kLifetime = 3.0f;  // seconds

  std::string enemyTag;
  host::Ref<Enemy::AIData> info;

  void Awake() override;
  void OnCollisionEnter(const host::Collision& collision) override;

  static void Reflect(host::TypeBuilder<PlayerBullet>& t);
};

}  // namespace Hollin::Vexar::HealthAndDamage
