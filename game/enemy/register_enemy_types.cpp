/*
 * Enters the enemy behaviours and the player's shot receiver in the host's type registry, each
 * under a string equal to its class name without the namespace.
 */
#include "game/enemy/register_enemy_types.h"

#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_ai.h"
#include "game/enemy/enemy_health_manager.h"
#include "game/enemy/enemy_radar.h"
#include "game/enemy/player_attack.h"
#include "game/enemy/player_bullet.h"
#include "game/enemy/player_health_manager.h"
#include "game/enemy/timed_destroy.h"
#include "game/enemy/vexar_identifier.h"
#include "game/enemy/waypoint_creator.h"
#include "game/enemy/waypoint_identifier.h"
#include "game/player/player_shot_receiver.h"
#include "host/core/type_registry.h"

void RegisterEnemyTypes() {
  namespace E = Hollin::Vexar::Enemy;
  namespace H = Hollin::Vexar::HealthAndDamage;
  auto& r = host::TypeRegistry::Get();
  // The template argument picks the C++ type and the string is the name it is registered under.
  // The two are written separately, so renaming a class leaves the registered name unchanged until
  // the string is edited too. A new behaviour needs its header included above and a line here.
  r.Register<E::AIData>("AIData");
  r.Register<E::VexarIdentifier>("VexarIdentifier");
  // This class is declared in the global namespace, hence no E or H prefix.
  r.Register<WaypointIdentifier>("WaypointIdentifier");
  r.Register<Hollin::Vexar::Waypoint::WaypointCreator>("WaypointCreator");
  r.Register<E::EnemyRadar>("EnemyRadar");
  r.Register<E::EnemyAI>("EnemyAI");
  r.Register<E::PlayerHealthManager>("PlayerHealthManager");
  r.Register<E::TimedDestroy>("TimedDestroy");
  r.Register<H::EnemyHealthManager>("EnemyHealthManager");
  r.Register<H::PlayerAttack>("PlayerAttack");
  r.Register<H::PlayerBullet>("PlayerBullet");
  // The player's side of enemy shots lives with the player but is registered with the enemies.
  r.Register<PlayerShotReceiver>("PlayerShotReceiver");
}
