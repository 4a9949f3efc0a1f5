/*
 * Schedules the bullet's removal as it wakes and turns a collision with an enemy-tagged object
 * into damage. The amount comes from the AIData on the hit object's parent, while the
 * EnemyHealthManager that receives it is looked up on the hit object itself.
 */
#include "game/enemy/player_bullet.h"

#include "game/enemy/enemy_health_manager.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/core/type_registry.h"
#include "host/physics/collision.h"

namespace Hollin::Vexar::HealthAndDamage {

void PlayerBullet::Awake() { host::Destroy(&gameObject(), kLifetime); }

void PlayerBullet::OnCollisionEnter(const host::Collision& collision) {
  if (!collision.gameObject) return;
  host::GameObject& other = *collision.gameObject;
  if (other.tag() != enemyTag) return;
  host::Debug::Log("Bullet Hit Enemy");
  host::Transform* parent = other.transform().parent();
  // An enemy collider with no parent, or whose parent has no AIData, is logged as a hit but costs
  // no health.
  info = parent ? parent->gameObject().GetComponent<Enemy::AIData>() : nullptr;
  if (!info) return;
  if (auto* health = other.GetComponent<EnemyHealthManager>()) health->TakeDamage(info->enemyTakeDamageValue);
}

void PlayerBullet::Reflect(host::TypeBuilder<PlayerBullet>& t) { t.Field("enemyTag", &PlayerBullet::enemyTag); }

}  // namespace Hollin::Vexar::HealthAndDamage
