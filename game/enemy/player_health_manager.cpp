/*
 * Zeroes the shared player health and sets the death flag directly on the one EnemyAI the lookup
 * returns, if there is one.
 */
#include "game/enemy/player_health_manager.h"

#include "game/enemy/enemy_ai.h"
#include "host/api/objects.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::Enemy {

void PlayerHealthManager::Die() {
  currentPlayerHealth = 0;
  if (EnemyAI* enemy = host::FindObjectOfType<EnemyAI>()) enemy->playerIsDead = true;
}

void PlayerHealthManager::Reflect(host::TypeBuilder<PlayerHealthManager>& t) {
  // Both operations ignore the instance they are called on, because the health is static.
  t.OpFn("ResetHealth", [](PlayerHealthManager&) { ResetHealth(); }).OpFn("Die", [](PlayerHealthManager&) { Die(); });
}

}  // namespace Hollin::Vexar::Enemy
