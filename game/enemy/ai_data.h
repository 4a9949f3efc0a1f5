#pragma once
// AIData: the settings record on an enemy's root. Every per-enemy tuning value the scene sets
// lives here; the controller, the animation driver, the sensor and the bullet read it.
//
// Layout of one enemy (the parts find each other only through these relations):
//   root            AIData; direct children with a WaypointIdentifier are the patrol waypoints
//   └ body          EnemyAI, NavMeshAgent, AudioSource, Animator, EnemyHealthManager (optional)
//     └ EnemyRadar  EnemyRadar (the sight object, created by EnemyAI)
#include <string>
#include <vector>

#include "game/enemy/animation_type.h"
#include "game/enemy/int_trigger.h"
#include "game/enemy/mechanim_trigger_type.h"
#include "host/anim/animation_clip.h"
#include "host/audio/audio_clip.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::Enemy {

class AIData : public host::Behaviour {
 public:
  enum class EnemyType : int32_t { Patroling = 0, Standing = 1 };

  host::Ref<host::GameObject> player;
  float walkSpeed = 1.8f;          // units per second on patrol
  float runSpeed = 3.5f;           // units per second while closing in
  float maxPatrolWaitTime = 4.0f;  // seconds; the pause lies in [this - 3, this]
  float maxAttackDistance = 8.0f;  // units
  float minAttackDistance = 4.0f;  // units
  float retreatDistance = 16.0f;   // units; always sightDistance * 4 / 3
  EnemyType enemyBehavior = EnemyType::Patroling;
  bool randomPatroler = false;
  float sightDistance = 12.0f;  // units
  float viewAngle = 90.0f;      // full opening angle of the view cone, degrees
  bool canHear = true;
  float hearingRadius = 15.0f;  // units
  float audibilityThreshold = 0.35f;

 private:
  AnimationType animationType = AnimationType::Mechanim;

 public:
  MechanimTriggerType triggerType = MechanimTriggerType::Trigger;
  bool enableCrossFade = true;

  std::string walkAnimTrigger = "isWalking";
  std::string runAnimTrigger = "isRunning";
  std::string aimAnimTrigger = "isAiming";
  std::string shootAnimTrigger = "isShooting";
  std::string idleAnimTrigger = "isIdle";
  std::string deathAnimTrigger = "isDead";

  std::string walkBoolParam = "isWalkingBool";
  std::string runBoolParam = "isRunningBool";
  std::string aimBoolParam = "isAimingBool";
  std::string shootBoolParam = "isShootingBool";
  std::string idleBoolParam = "isIdleBool";
  std::string deathBoolParam = "isDeadBool";

  IntTrigger walkAnimInt{"walk", 0};
  IntTrigger runAnimInt{"run", 1};
  IntTrigger aimAnimInt{"aim", 2};
  IntTrigger shootAnimInt{"shoot", 3};
  IntTrigger idleAnimInt{"idle", 4};
  IntTrigger deathAnimInt{"die", 5};

  // Clip lists for a clip player; enemies animate through their Animator, so nothing plays them.
  std::vector<host::Ref<host::AnimationClip>> walkAnimations;
  std::vector<host::Ref<host::AnimationClip>> runAnimations;
  std::vector<host::Ref<host::AnimationClip>> aimAnimations;
  std::vector<host::Ref<host::AnimationClip>> shootAndAttackAnimations;
  std::vector<host::Ref<host::AnimationClip>> idleAnimations;
  std::vector<host::Ref<host::AnimationClip>> deathAnimations;

  float aiVolume = 0.6f;
  host::Ref<host::AudioClip> gunfireSound;     // played once per shot
  host::Ref<host::AudioClip> enemyAlertSound;  // when set, the voice plays on first detection
  host::Ref<host::AudioClip> enemyDeathSound;  // played once at death
  float enemyTakeDamageValue = 25.0f;          // health lost per hit
  float playerTakeDamageValue = 10.0f;         // damage carried by each shot
  bool hasDeathAnim = false;
  std::vector<host::Ref<host::GameObject>> deathSpawnItems;
  float delayBeforeDestroy = 3.0f;  // seconds

  // Seconds; one value for the whole process, written by every record, read by TimedDestroy.
  static inline float delayB4Destroy = 0.0f;

  bool drawRays = true;
  bool drawVisionCone = true;
  bool drawHearingRadius = true;
  bool drawOverlapSphere = false;
  float switchOffRadarDistance = 30.0f;  // units

  void Awake() override;
  void Update() override;

  AnimationType GetAnimationType() const { return animationType; }

  static void Reflect(host::TypeBuilder<AIData>& t);

 private:
  void DeriveValues();
};

}  // namespace Hollin::Vexar::Enemy

template <>
struct host::EnumNames<Hollin::Vexar::Enemy::AIData::EnemyType> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Patroling", 0}, {"Standing", 1}};
    return &names;
  }
};
