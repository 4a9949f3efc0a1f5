/*
 * Resolves the player for one enemy and keeps the computed settings in step with the authored
 * ones. Awake finds the player, announces it to the enemy's objects and computes the derived
 * values once, so they are ready before the first Update. Update then computes them again every
 * frame, which lets changes made during play take effect.
 */
#include "game/enemy/ai_data.h"

#include "host/core/game_object.h"

namespace Hollin::Vexar::Enemy {

namespace {
const std::string kPlayer = "Player";
const std::string kSetPlayer = "setPlayer";
}  // namespace

void AIData::Awake() {
  if (!player) {
    host::GameObject* found = host::GameObject::Find(kPlayer);
    // The name is tried before the tag because EnemyAI gives the look-at cube under the player the
    // same tag, so a tag search alone could return that cube.
    if (!found) found = host::GameObject::FindWithTag(kPlayer);
    player = found;
  }
  // Sent after the lookup so that receivers get the resolved player, and also when the scene had
  // set one. If both lookups fail, the reference sent is empty.
  gameObject().BroadcastMessage(kSetPlayer, host::Value::ObjectRef(player.get()));
  DeriveValues();
}

void AIData::Update() { DeriveValues(); }

void AIData::DeriveValues() {
  // One third beyond sight: 12 gives 12 + 4 = 16. A value written to retreatDistance from outside
  // lasts only until the next call, so change sightDistance instead.
  retreatDistance = sightDistance + sightDistance / 3.0f;
  // The static is shared, so the record that ran last decides: with delays of 3 and 5 seconds on
  // two enemies, it holds whichever was written later.
  delayB4Destroy = delayBeforeDestroy;
}

// Binds the settings to the names that scene data uses, so a renamed string no longer matches
// existing scenes. animationType is not bound and keeps its Mechanim default.
void AIData::Reflect(host::TypeBuilder<AIData>& t) {
  t.Field("player", &AIData::player)
      .Field("walkSpeed", &AIData::walkSpeed)
      .Field("runSpeed", &AIData::runSpeed)
      .Field("maxPatrolWaitTime", &AIData::maxPatrolWaitTime)
      .Field("maxAttackDistance", &AIData::maxAttackDistance)
      .Field("minAttackDistance", &AIData::minAttackDistance)
      .Field("retreatDistance", &AIData::retreatDistance)
      .Field("enemyBehavior", &AIData::enemyBehavior)
      .Field("randomPatroler", &AIData::randomPatroler)
      .Field("sightDistance", &AIData::sightDistance)
      .Field("viewAngle", &AIData::viewAngle)
      .Field("canHear", &AIData::canHear)
      .Field("hearingRadius", &AIData::hearingRadius)
      .Field("audibilityThreshold", &AIData::audibilityThreshold)
      .Field("triggerType", &AIData::triggerType)
      .Field("enableCrossFade", &AIData::enableCrossFade)
      .Field("walkAnimTrigger", &AIData::walkAnimTrigger)
      .Field("runAnimTrigger", &AIData::runAnimTrigger)
      .Field("aimAnimTrigger", &AIData::aimAnimTrigger)
      .Field("shootAnimTrigger", &AIData::shootAnimTrigger)
      .Field("idleAnimTrigger", &AIData::idleAnimTrigger)
      .Field("deathAnimTrigger", &AIData::deathAnimTrigger)
      .Field("walkBoolParam", &AIData::walkBoolParam)
      .Field("runBoolParam", &AIData::runBoolParam)
      .Field("aimBoolParam", &AIData::aimBoolParam)
      .Field("shootBoolParam", &AIData::shootBoolParam)
      .Field("idleBoolParam", &AIData::idleBoolParam)
      .Field("deathBoolParam", &AIData::deathBoolParam)
      .Field("walkAnimInt", &AIData::walkAnimInt)
      .Field("runAnimInt", &AIData::runAnimInt)
      .Field("aimAnimInt", &AIData::aimAnimInt)
      .Field("shootAnimInt", &AIData::shootAnimInt)
      .Field("idleAnimInt", &AIData::idleAnimInt)
      .Field("deathAnimInt", &AIData::deathAnimInt)
      .Field("walkAnimations", &AIData::walkAnimations)
      .Field("runAnimations", &AIData::runAnimations)
      .Field("aimAnimations", &AIData::aimAnimations)
      .Field("shootAndAttackAnimations", &AIData::shootAndAttackAnimations)
      .Field("idleAnimations", &AIData::idleAnimations)
      .Field("deathAnimations", &AIData::deathAnimations)
      .Field("aiVolume", &AIData::aiVolume)
      .Field("gunfireSound", &AIData::gunfireSound)
      .Field("enemyAlertSound", &AIData::enemyAlertSound)
      .Field("enemyDeathSound", &AIData::enemyDeathSound)
      .Field("enemyTakeDamageValue", &AIData::enemyTakeDamageValue)
      .Field("playerTakeDamageValue", &AIData::playerTakeDamageValue)
      .Field("hasDeathAnim", &AIData::hasDeathAnim)
      .Field("deathSpawnItems", &AIData::deathSpawnItems)
      .Field("delayBeforeDestroy", &AIData::delayBeforeDestroy)
      .Field("drawRays", &AIData::drawRays)
      .Field("drawVisionCone", &AIData::drawVisionCone)
      .Field("drawHearingRadius", &AIData::drawHearingRadius)
      .Field("drawOverlapSphere", &AIData::drawOverlapSphere)
      .Field("switchOffRadarDistance", &AIData::switchOffRadarDistance);
}

}  // namespace Hollin::Vexar::Enemy
