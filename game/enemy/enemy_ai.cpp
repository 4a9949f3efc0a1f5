#include "game/enemy/enemy_ai.h"

#include "game/enemy/enemy_radar.h"
#include "game/enemy/player_health_manager.h"
#include "game/enemy/waypoint_identifier.h"
#include "game/flow/game_manager.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/type_registry.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/asset_database.h"

namespace Hollin::Vexar::Enemy {

namespace {
const std::string kPlayer = "Player";
const std::string kPlayerLookAt = "playerLookAt";
const std::string kEnemyRadar = "EnemyRadar";
const std::string kPlayerTakeDamage = "PlayerTakeDamage";
// Below this (degrees) a root counts as unturned: rounding of authored angles stays quiet.
constexpr float kRootTurnTolerance = 0.5f;

host::Transform* FindDirectChild(const host::Transform& parent, const std::string& name) {
  for (host::Transform* child : parent.children())
    if (child->gameObject().name() == name) return child;
  return nullptr;
}

// The look-at target must never draw: its renderer (which holds the mesh) is disabled at once
// and removed at the end of the frame.
void RemoveMesh(host::GameObject& go) {
  if (auto* r = go.GetComponent<host::MeshRenderer>()) {
    r->SetEnabled(false);
    host::Destroy(r);
  }
}
}  // namespace

// ---- Creation -------------------------------------------------------------------------------

void EnemyAI::Awake() {
  host::Transform* parent = transform().parent();
  info = parent ? parent->gameObject().GetComponent<AIData>() : nullptr;
  if (!info) {
    // Without its record the enemy has no settings at all; say where and stay out of the frame.
    host::Debug::LogError("EnemyAI on " + transform().path() +
                          ": no AIData on the parent object (an enemy body must be a direct child of its root)");
    SetEnabled(false);
    return;
  }
  configured_ = true;

  player = info->player;
  if (!player) {
    host::GameObject* found = host::GameObject::Find(kPlayer);
    if (!found) found = host::GameObject::FindWithTag(kPlayer);
    player = found;
  }

  // Waypoints: the root's direct children with a WaypointIdentifier, in child order.
  patrolPoints.clear();
  for (host::Transform* child : parent->children()) {
    host::GameObject& go = child->gameObject();
    if (!go.GetComponent<WaypointIdentifier>()) continue;
    patrolPoints.emplace_back(child);
    if (auto* r = go.GetComponent<host::MeshRenderer>()) r->SetEnabled(false);
    if (auto* c = go.GetComponent<host::Collider>()) c->SetEnabled(false);
  }
  waypointCount = static_cast<int32_t>(patrolPoints.size());

  enemySize = transform().localScale();
  playerSize = player ? player->transform().localScale() : host::Vector3::one();

  // The sight object: an invisible trigger cube at half the body's height.
  host::GameObject* sight = host::GameObject::CreatePrimitive(host::PrimitiveType::Cube);
  sight->transform().SetParent(&transform(), false);
  sight->transform().SetLocalPosition({0, enemySize.y * 0.5f, 0});
  sight->transform().SetLocalScale(enemySize / 5.0f);
  sight->SetName(kEnemyRadar);
  sightObject = sight;
  sight->AddComponent<EnemyRadar>();
  if (auto* c = sight->GetComponent<host::Collider>()) c->isTrigger = true;
  if (auto* r = sight->GetComponent<host::MeshRenderer>()) r->SetEnabled(false);

  // The player's look-at target: an invisible trigger tagged "Player"; the first enemy adds it.
  if (player && !FindDirectChild(player->transform(), kPlayerLookAt)) {
    host::GameObject* look = host::GameObject::CreatePrimitive(host::PrimitiveType::Cube);
    look->transform().SetParent(&player->transform(), false);
    look->transform().SetLocalPosition(host::Vector3::zero());
    look->transform().SetLocalScale(playerSize / 5.0f);
    look->SetName(kPlayerLookAt);
    look->SetTag(kPlayer);
    RemoveMesh(*look);
    if (auto* c = look->GetComponent<host::Collider>()) c->isTrigger = true;
    playerLookAt = look;
  }
}

// ---- First frame ----------------------------------------------------------------------------

void EnemyAI::Start() {
  if (!configured_) return;
  if (!player) host::Debug::Log("No player found. Please attach aplayer ot target");

  AIData& d = *info;
  ammountOfPlayerDamage = d.playerTakeDamageValue;
  ammountOfEnemyDamage = d.enemyTakeDamageValue;
  CopyAnimationSettings();
  gunfireSound = d.gunfireSound;
  enemyAlertSound = d.enemyAlertSound;
  enemyDeathSound = d.enemyDeathSound;
  hasDeathAnim = d.hasDeathAnim;
  deathSpawnItems = d.deathSpawnItems;
  delayBeforeDestroy = d.delayBeforeDestroy;

  host::NavMeshAgent* a = GetComponent<host::NavMeshAgent>();
  if (!a) a = gameObject().AddComponent<host::NavMeshAgent>();
  agent = a;
  a->angularSpeed = 360.0f;
  a->speed = d.walkSpeed;
  a->autoBraking = false;
  a->stoppingDistance = 1.0f;

  minAttackDistance = d.minAttackDistance;
  maxAttackDistance = d.maxAttackDistance;

  host::AudioSource* s = GetComponent<host::AudioSource>();
  if (!s) s = gameObject().AddComponent<host::AudioSource>();
  mSource = s;
  s->volume = d.aiVolume;

  if (d.enemyBehavior == AIData::EnemyType::Standing) {
    enemyType = 2;
    patrolPoints.clear();
  } else {
    enemyType = 1;
  }

  defaultPos = positionToInvestigate = transform().position();
  isWaiting = false;

  // The sight object takes the root's world turn as its turn relative to the body, which has
  // turned with the root already: a turned root turns the cone twice (a guard turned round
  // would watch the wall behind him). Facing belongs on the body; say so where it is authored.
  const host::Quaternion rootTurn = transform().parent()->rotation();
  if (host::Quaternion::Angle(rootTurn, host::Quaternion::identity()) > kRootTurnTolerance)
    host::Debug::LogWarning("EnemyAI on " + transform().path() + ": the enemy root is turned (" +
                            host::ToString(rootTurn.eulerAngles()) +
                            " degrees), so the view cone is turned twice; turn the body instead");

  distanceToAttackFrom = host::Random::Range(minAttackDistance, maxAttackDistance);

  animator = GetComponent<host::Animator>();
  if (!animator && !warnedNoAnimator_) {
    warnedNoAnimator_ = true;
    host::Debug::LogWarning("EnemyAI on " + transform().path() + ": no Animator on the body; states are not shown");
  }
  PlayIdleAnim();
}

void EnemyAI::CopyAnimationSettings() {
  AIData& d = *info;
  animationType = AnimationType::Mechanim;
  triggerType = d.triggerType;
  enableCrossFade = d.enableCrossFade;
  idleAnimTrigger = d.idleAnimTrigger;
  walkAnimTrigger = d.walkAnimTrigger;
  runAnimTrigger = d.runAnimTrigger;
  aimAnimTrigger = d.aimAnimTrigger;
  shootAnimTrigger = d.shootAnimTrigger;
  deathAnimTrigger = d.deathAnimTrigger;
  idleBoolParam = d.idleBoolParam;
  walkBoolParam = d.walkBoolParam;
  runBoolParam = d.runBoolParam;
  aimBoolParam = d.aimBoolParam;
  shootBoolParam = d.shootBoolParam;
  deathBoolParam = d.deathBoolParam;
  idleAnimInt = d.idleAnimInt;
  walkAnimInt = d.walkAnimInt;
  runAnimInt = d.runAnimInt;
  aimAnimInt = d.aimAnimInt;
  shootAnimInt = d.shootAnimInt;
  deathAnimInt = d.deathAnimInt;
}

// ---- Every frame ----------------------------------------------------------------------------

void EnemyAI::Update() {
  if (!configured_) return;
  AIData& d = *info;
  host::NavMeshAgent& nav = *agent;
  // The remaining distance of the path the agent walks as this frame begins. Asking for a new
  // destination below queues a path request, and the agent reports no path until the request
  // is served; the old path is what the agent still follows, so the frame's tests use it.
  const float remaining = nav.remainingDistance();

  // 1. The cone turns with the root.
  if (host::GameObject* sight = sightObject.get())
    sight->transform().SetLocalRotation(transform().parent()->rotation());

  // 2. Settings that take effect at run time.
  gunfireSound = d.gunfireSound;
  walkSpeed = d.walkSpeed;
  runSpeed = d.runSpeed;
  maxPatrolWaitTime = d.maxPatrolWaitTime;
  maxAttackDistance = d.maxAttackDistance;
  minAttackDistance = d.minAttackDistance;
  randomPatroler = d.randomPatroler;
  retreatDistance = d.retreatDistance;
  float s = d.switchOffRadarDistance;
  // Never switch the sensor off closer than both senses reach.
  if (s < d.sightDistance && s < d.hearingRadius) s = std::max(d.sightDistance, d.hearingRadius);
  switchOffRadarDistance = s;

  // 3. The player's death, as the shared value tells it.
  if (PlayerHealthManager::currentPlayerHealth <= 0) {
    playerIsDead = true;
    PlayerHealthManager::ResetHealth();
  }

  // 4. Own health and patrol.
  if (currentEnemyHealth > 0) {
    // A leg whose path is still being computed has not been walked yet.
    if (!hasKilledEnemy && !playerDetected && !isWaiting && remaining <= 1.0f && !nav.pathPending()) GotoNextPoint();
  } else if (!hasKilledEnemy) {
    // Death stops the source (twice); the death one-shot is started after that, so the stops
    // do not cut it and it is heard whole.
    KillEnemy();
    if (enemyDeathSound) mSource->PlayOneShot(enemyDeathSound);
  }

  // 5. Give up on the player.
  if (playerIsDead || patrolReset) {
    playerDetected = false;
    ResetPatrol();
  }

  // 6. Retreat when the path has grown too long.
  if (playerDetected && remaining > retreatDistance) patrolReset = true;

  // Without a player there is nothing to sense, investigate or engage.
  host::GameObject* target = player.get();
  if (!target) {
    SetSightActive(false);
    return;
  }

  // 7. The sensor only runs near the player, and never again once the enemy is dead (the
  //    death of this frame switched it off; the rest of the frame must not switch it back on).
  if (getDistanceToPlayer() >= switchOffRadarDistance)
    SetSightActive(false);
  else if (!enemyRetreating && !hasKilledEnemy)
    SetSightActive(true);

  const host::Vector3 playerPos = target->transform().position();

  // 8. Investigation.
  if (isSeeking) {
    positionToInvestigate = playerPos;
    SetDestination(positionToInvestigate);
    if (transform().position() == positionToInvestigate) isSeeking = false;
  }

  // 9. Engagement.
  if (playerDetected) {
    if (enemyAlertSound && !hasPlayedDetectSound) mSource->Play();
    isSeeking = false;
    hasPlayedDetectSound = true;
    SetDestination(playerPos);
    agent->stoppingDistance = distanceToAttackFrom;
    const host::Vector3 pos = transform().position();
    if (host::Vector3::Distance(pos, playerPos) > distanceToAttackFrom) {
      PlayRunAnim();
      agent->speed = runSpeed;
    }
    if (remaining <= distanceToAttackFrom) {
      PlayShootAnim();
      const host::Vector3 facing{playerPos.x, pos.y, playerPos.z};
      if (facing != pos) transform().LookAt(facing);
      // Nobody shoots at the player of a completed level.
      if (!playerIsDead && !hasFiredOne && !GameManager::LevelCompleted()) StartCoroutine(ShotSequence());
    }
  }
}

void EnemyAI::ResetPatrol() {
  hasPlayedDetectSound = false;
  if (playerIsDead) {
    SetSightActive(false);
    StartCoroutine(BlindSequence());
  }
  mSource->Stop();
  // The sensor's sightings are what the enemy gives up on: left in its list, they would
  // re-engage the player on the next frame (and restart the alert) while the list waits for
  // its half-second clearing.
  if (host::GameObject* sight = sightObject.get())
    if (EnemyRadar* radar = sight->GetComponent<EnemyRadar>()) radar->ForgetSightings();
  playerIsDead = playerDetected = patrolReset = isSeeking = false;
  agent->speed = walkSpeed;
  agent->stoppingDistance = 1.0f;
  PlayWalkAnim();
  if (enemyType == 1 && !patrolPoints.empty()) {
    SetDestination(patrolPoints[destPoint]->position());
    AdvanceDestPoint();
    PlayWalkAnim();
  } else {
    SetDestination(defaultPos);
  }
}

void EnemyAI::AdvanceDestPoint() {
  const int count = static_cast<int>(patrolPoints.size());
  if (count <= 0) return;
  if (randomPatroler && count > 1) {
    int next = destPoint;
    while (next == destPoint) next = host::Random::Range(0, count);
    destPoint = next;
  } else {
    // One waypoint: a random patroller keeps going to it.
    destPoint = (destPoint + 1) % count;
  }
}

void EnemyAI::SetSightActive(bool active) {
  host::GameObject* sight = sightObject.get();
  if (sight && sight->activeSelf() != active) sight->SetActive(active);
}

void EnemyAI::SetDestination(const host::Vector3& p) { agent->SetDestination(p); }

// ---- Timed sequences ------------------------------------------------------------------------

host::Routine EnemyAI::PauseAndContinue() {
  agent->stoppingDistance = 1.0f;
  isWaiting = true;
  PlayIdleAnim();
  float t = host::Random::Range(maxPatrolWaitTime - 3.0f, maxPatrolWaitTime);
  if (t <= 0) t = 1.0f;
  co_await host::WaitForSeconds{t};
  // The list may have been emptied meanwhile (a standing enemy, a scene edit).
  if (!patrolPoints.empty()) {
    if (destPoint >= static_cast<int>(patrolPoints.size())) destPoint = 0;
    SetDestination(patrolPoints[destPoint]->position());
    AdvanceDestPoint();
  }
  PlayWalkAnim();
  isWaiting = false;
}

host::Routine EnemyAI::ShotSequence() {
  hasFiredOne = true;
  co_await host::WaitForSeconds{host::Random::Range(0.8f, 1.6f)};
  Shoot();
  hasFiredOne = false;
  hasPlayedShootingSound = false;
}

void EnemyAI::Shoot() {
  if (GameManager::LevelCompleted()) return;  // a shot already on its way is not fired
  if (gunfireSound && !hasPlayedShootingSound) mSource->PlayOneShot(gunfireSound);
  hasPlayedShootingSound = true;
  host::GameObject* target = player.get();
  // A shot fired once the player has got behind a wall or into cover (it is fired a second or
  // so after the guard decides to shoot) strikes the cover, not the player.
  if (target && !ShotBlocked(*target))
    target->SendMessage(kPlayerTakeDamage, host::Value::Float(ammountOfPlayerDamage));
}

bool EnemyAI::ShotBlocked(const host::GameObject& target) const {
  const host::Vector3 gun = transform().position() + host::Vector3::up() * kGunHeight;
  host::RaycastHit hit;
  if (!host::Physics::Linecast(gun, target.transform().position(), hit, host::Physics::DefaultRaycastLayers,
                               host::QueryTriggerInteraction::Ignore))
    return false;
  // The player's own collider, or one on an object carried by him, is the target itself.
  for (const host::Transform* t = &hit.collider->transform(); t; t = t->parent())
    if (&t->gameObject() == &target) return false;
  return true;
}

host::Routine EnemyAI::BlindSequence() {
  enemyRetreating = true;
  co_await host::WaitForSeconds{10.0f};
  // A dead enemy's sensor stays off.
  if (!hasKilledEnemy) SetSightActive(true);
  enemyRetreating = false;
}

// ---- Operations -----------------------------------------------------------------------------

void EnemyAI::setPlayerDetected() { playerDetected = true; }

void EnemyAI::setPlayerNotDetected() {
  playerDetected = false;
  if (mSource) mSource->Stop();
}

void EnemyAI::setResetPatrolBool() { patrolReset = true; }

void EnemyAI::attackFromElsewhere() { StartCoroutine(ShotSequence()); }

void EnemyAI::enemyTakeDamage() {
  isSeeking = true;
  currentEnemyHealth -= ammountOfEnemyDamage;
  PlayRunAnim();
  host::Debug::Log("enemyHealth:" + host::FloatText(currentEnemyHealth));
}

void EnemyAI::SetHealthZero() {
  currentEnemyHealth = 0;
  if (agent) agent->speed = 0;
  RemoveAttachCollider();
}

void EnemyAI::RemoveAttachCollider() {
  for (auto& c : hitCollider)
    if (c) c->SetEnabled(false);
  for (auto& c : capCollider)
    if (c) c->SetEnabled(false);
}

void EnemyAI::GotoNextPoint() {
  if (!patrolPoints.empty()) StartCoroutine(PauseAndContinue());
}

float EnemyAI::getDistanceToPlayer() const {
  return host::Vector3::Distance(transform().position(), player->transform().position());
}

void EnemyAI::KillEnemy() {
  hasKilledEnemy = true;
  mSource->Stop();
  PlayDeathAnim();
  playerDetected = false;
  SetSightActive(false);
  agent->speed = 0;
  mSource->Stop();
  RemoveAttachCollider();
  SetEnabled(false);
}

// ---- Animation driver -----------------------------------------------------------------------

void EnemyAI::ShowState(const std::string& trigger, const std::string& boolParam, const IntTrigger& intParam) {
  host::Animator* a = animator.get();
  if (!a) return;
  switch (triggerType) {
    case MechanimTriggerType::Int:
      a->SetInteger(intParam.triggerName, intParam.intValue);
      break;
    case MechanimTriggerType::Bool:
      a->SetBool(boolParam, true);
      ResetAllBoolsExcept(boolParam);
      break;
    case MechanimTriggerType::Trigger:
      a->SetTrigger(trigger);
      ResetAllTriggersExcept(trigger);
      break;
  }
}

// The living states are never shown on a dead enemy: a hit, a pause that ends or a reset after
// death would otherwise write a walk or run parameter over the death state.
void EnemyAI::PlayIdleAnim() {
  if (!hasKilledEnemy) ShowState(idleAnimTrigger, idleBoolParam, idleAnimInt);
}
void EnemyAI::PlayWalkAnim() {
  if (!hasKilledEnemy) ShowState(walkAnimTrigger, walkBoolParam, walkAnimInt);
}
void EnemyAI::PlayRunAnim() {
  if (!hasKilledEnemy) ShowState(runAnimTrigger, runBoolParam, runAnimInt);
}
void EnemyAI::PlayShootAnim() {
  if (!hasKilledEnemy) ShowState(shootAnimTrigger, shootBoolParam, shootAnimInt);
}

void EnemyAI::PlayDeathAnim() {
  ShowState(deathAnimTrigger, deathBoolParam, deathAnimInt);
  OnDeathEvent.Invoke();
}

void EnemyAI::ResetAllTriggersExcept(const std::string& trigger) {
  host::Animator* a = animator.get();
  if (!a) return;
  const std::string* names[] = {&idleAnimTrigger, &walkAnimTrigger,  &runAnimTrigger,
                                &aimAnimTrigger,  &shootAnimTrigger, &deathAnimTrigger};
  for (const std::string* n : names)
    if (*n != trigger) a->ResetTrigger(*n);
}

void EnemyAI::ResetAllBoolsExcept(const std::string& trigger) {
  host::Animator* a = animator.get();
  if (!a) return;
  const std::string* names[] = {&idleBoolParam, &walkBoolParam,  &runBoolParam,
                                &aimBoolParam,  &shootBoolParam, &deathBoolParam};
  for (const std::string* n : names)
    if (*n != trigger) a->SetBool(*n, false);
}

// ---- Reflection -----------------------------------------------------------------------------

void EnemyAI::Reflect(host::TypeBuilder<EnemyAI>& t) {
  t.Field("currentEnemyHealth", &EnemyAI::currentEnemyHealth)
      .Field("playerDetected", &EnemyAI::playerDetected)
      .Field("isSeeking", &EnemyAI::isSeeking)
      .Field("patrolReset", &EnemyAI::patrolReset)
      .Field("playerIsDead", &EnemyAI::playerIsDead)
      .Field("hasKilledEnemy", &EnemyAI::hasKilledEnemy)
      .Field("enemyRetreating", &EnemyAI::enemyRetreating)
      .Field("hasPlayedDetectSound", &EnemyAI::hasPlayedDetectSound)
      .Field("hitCollider", &EnemyAI::hitCollider)
      .Field("capCollider", &EnemyAI::capCollider)
      .Field("OnDeathEvent", &EnemyAI::OnDeathEvent)
      .Op("setPlayerDetected", &EnemyAI::setPlayerDetected)
      .Op("setPlayerNotDetected", &EnemyAI::setPlayerNotDetected)
      .Op("setResetPatrolBool", &EnemyAI::setResetPatrolBool)
      .Op("attackFromElsewhere", &EnemyAI::attackFromElsewhere)
      .Op("enemyTakeDamage", &EnemyAI::enemyTakeDamage)
      .Op("SetHealthZero", &EnemyAI::SetHealthZero)
      .Op("RemoveAttachCollider", &EnemyAI::RemoveAttachCollider)
      .Op("GotoNextPoint", &EnemyAI::GotoNextPoint)
      .OpFn("getDistanceToPlayer", [](EnemyAI& e) { (void)e.getDistanceToPlayer(); });
}

}  // namespace Hollin::Vexar::Enemy
