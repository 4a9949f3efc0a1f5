/*
 * Enters the creature behaviours in the shared type registry, each under its class name as a
 * string; a new creature behaviour needs its own line here.
 */
#include "game/creatures/register_creature_types.h"

#include "game/creatures/brach_anim_controller.h"
#include "game/creatures/dino_patrol.h"
#include "game/creatures/enemyfollow.h"
#include "game/creatures/follow_target_ai.h"
#include "host/core/type_registry.h"

void RegisterCreatureTypes() {
  auto& r = host::TypeRegistry::Get();
  r.Register<DinoPatrol>("DinoPatrol");
  r.Register<FollowTargetAI>("FollowTargetAI");
  r.Register<enemyfollow>("enemyfollow");
  r.Register<BrachAnimController>("BrachAnimController");
}
