#pragma once
// EnemyAI: the brain of one enemy, on the enemy body (a direct child of the root carrying
// AIData). It patrols its waypoints or stands guard, walks to where it heard the player, runs
// at a seen player up to an attack distance drawn once, faces the player and shoots at random
// intervals, gives up when the path grows longer than the retreat distance, goes blind for ten
// seconds after the player's death, switches its sensor off far from the player and dies when
// its health is spent. States are shown on the Animator through named parameters.
#include <string>
#include <vector>

#include "game/enemy/ai_data.h"
#include "game/enemy/int_trigger.h"
#include "game/enemy/mechanim_trigger_type.h"
#include "host/anim/animator.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"

namespace Hollin::Vexar::Enemy {

class EnemyAI : public host::Behaviour {
 public:
  // Links.
  host::Ref<AIData> info;
  host::Ref<host::GameObject> player;
  std::vector<host::Ref<host::Transform>> patrolPoints;
  int32_t waypointCount = 0;
  int32_t destPoint = 0;
  int32_t enemyType = 0;  // 1 = patrolling, 2 = standing
  host::Ref<host::NavMeshAgent> agent;
  host::Ref<host::AudioSource> mSource;
  host::Ref<host::GameObject> sightObject;
  host::Ref<host::GameObject> playerLookAt;

  // Places and sizes (world units).
  host::Vector3 defaultPos;
  host::Vector3 positionToInvestigate;
  host::Vector3 enemySize;
  host::Vector3 playerSize;

  // Copies of the settings record.
  float walkSpeed = 0, runSpeed = 0, maxPatrolWaitTime = 0, minAttackDistance = 0, maxAttackDistance = 0;
  float retreatDistance = 0, switchOffRadarDistance = 0;
  bool randomPatroler = false;
  float distanceToAttackFrom = 0;  // units, drawn once on the first frame
  float ammountOfPlayerDamage = 0;
  float ammountOfEnemyDamage = 0;
  host::Ref<host::AudioClip> gunfireSound, enemyAlertSound, enemyDeathSound;
  bool hasDeathAnim = false;
  std::vector<host::Ref<host::GameObject>> deathSpawnItems;
  float delayBeforeDestroy = 0;
  bool enableCrossFade = true;

  // State.
  float currentEnemyHealth = 100.0f;
  bool playerDetected = false;
  bool isSeeking = false;
  bool patrolReset = false;
  bool playerIsDead = false;
  bool isWaiting = false;
  bool hasFiredOne = false;
  bool hasPlayedDetectSound = false;
  bool hasPlayedShootingSound = false;
  bool enemyRetreating = false;
  bool hasKilledEnemy = false;

  // Hit volumes switched off at death (scene-set).
  std::vector<host::Ref<host::BoxCollider>> hitCollider;
  std::vector<host::Ref<host::CapsuleCollider>> capCollider;

  // Animation driver.
  host::Ref<host::Animator> animator;
  MechanimTriggerType triggerType = MechanimTriggerType::Trigger;
  AnimationType animationType = AnimationType::Mechanim;
  std::string idleAnimTrigger, walkAnimTrigger, runAnimTrigger, aimAnimTrigger, shootAnimTrigger, deathAnimTrigger;
  std::string idleBoolParam, walkBoolParam, runBoolParam, aimBoolParam, shootBoolParam, deathBoolParam;
  IntTrigger idleAnimInt, walkAnimInt, runAnimInt, aimAnimInt, shootAnimInt, deathAnimInt;
  host::EventHook OnDeathEvent;

  void Awake() override;
  void Start() override;
  void Update() override;

  // Operations for scene wiring.
  void setPlayerDetected();
  void setPlayerNotDetected();
  void setResetPatrolBool();
  void attackFromElsewhere();
  void enemyTakeDamage();
  void SetHealthZero();
  void RemoveAttachCollider();
  void GotoNextPoint();
  float getDistanceToPlayer() const;
  void KillEnemy();

  // Animation driver (the controller's own calls; public for tests).
  void PlayIdleAnim();
  void PlayWalkAnim();
  void PlayRunAnim();
  void PlayShootAnim();
  void PlayDeathAnim();
  void ResetAllTriggersExcept(const std::string& trigger);
  void ResetAllBoolsExcept(const std::string& trigger);

  static void Reflect(host::TypeBuilder<EnemyAI>& t);

 private:
  void CopyAnimationSettings();
  void ShowState(const std::string& trigger, const std::string& boolParam, const IntTrigger& intParam);
  void ResetPatrol();
  void AdvanceDestPoint();
  void SetSightActive(bool active);
  void SetDestination(const host::Vector3& p);
  host::Routine PauseAndContinue();
  host::Routine ShotSequence();
  host::Routine BlindSequence();
  void Shoot();
  // True when a solid collider stands between the guard's gun and the player's middle.
  bool ShotBlocked(const host::GameObject& target) const;
  static constexpr float kGunHeight = 1.5f;  // units above the body's feet

  bool configured_ = false;  // the body sits under a root with AIData
  bool warnedNoAnimator_ = false;
};

}  // namespace Hollin::Vexar::Enemy
