/*
 * Gathers the registration of the whole game into one call: the host's core types first, then one
 * function per subsystem. A new subsystem becomes part of this start-up step by adding its own
 * call to the list.
 */
#include "game/register_types.h"

#include "game/ads/register_ads_types.h"
#include "game/creatures/register_creature_types.h"
#include "game/enemy/register_enemy_types.h"
#include "game/environment/register_environment_types.h"
#include "game/flow/register_flow_types.h"
#include "game/frontend/register_frontend_types.h"
#include "game/player/register_player_types.h"
#include "game/story/register_story_types.h"
#include "host/core/core_types.h"

void RegisterGameTypes() {
  host::RegisterCoreTypes();
  RegisterFlowTypes();
  RegisterPlayerTypes();
  RegisterAdsTypes();
  // Each subsystem's behaviours are listed here, one Register call per type.
  RegisterEnemyTypes();
  RegisterCreatureTypes();
  RegisterStoryTypes();
  RegisterEnvironmentTypes();
  RegisterFrontendTypes();
}
