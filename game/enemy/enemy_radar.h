#pragma once
// EnemyRadar: the enemy's sensor, on the sight object "EnemyRadar" (a child of the body). Every
// frame it looks for the player inside a view cone, confirming each candidate with a ray so
// walls hide the player, and listens for the player's playing audio sources. It reports by
// writing EnemyAI::playerDetected (only ever set here) and EnemyAI::isSeeking.
#include <vector>

#include "host/audio/audio_source.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/physics/physics.h"

namespace Hollin::Vexar::Enemy {

class AIData;
class EnemyAI;

class EnemyRadar : public host::Behaviour {
 public:
  host::Ref<host::GameObject> targetObject;
  // Every object hit by a sight ray since the last clearing, in order of hits.
  std::vector<host::Ref<host::GameObject>> seenObjects;
  host::RaycastHit hit;
  float hearingRadius = 0, audibilityThreshold = 0, viewAngle = 0, sightDistance = 0;
  bool hearingIsOn = false;
  bool isClearing = false;
  bool drawRays = false, drawVisionCone = false, drawHearingRadius = false, drawOverlapSphere = false;
  host::Ref<AIData> info;

  EnemyRadar();
  EnemyRadar(const EnemyRadar& other);

  void Start() override;
  void OnEnable() override;
  void Update() override;

  // `eye` gives the position and the cone's axis; fieldOfViewAngle is the full angle (degrees),
  // viewDistance the radius of the candidate query (units).
  void whatIsInSight(const host::Transform& eye, float fieldOfViewAngle, float viewDistance);
  // Writes isSeeking of the EnemyAI on the ear's parent.
  void canHear(const host::Transform& ear, float audibilityThreshold, float hearingRadius);
  // Drops every sighting at once (the controller giving up on the player); a clearing already
  // waiting still runs.
  void ForgetSightings() { seenObjects.clear(); }

  static void Reflect(host::TypeBuilder<EnemyRadar>& t);

 private:
  EnemyAI* Controller() const;
  // The EnemyAI on the ear's parent, remembered from the last call.
  EnemyAI* ControllerOf(const host::Transform& ear);
  host::Routine ClearSeenObjects();

  bool listCreated_ = false;
  // Query results, reused from frame to frame.
  std::vector<host::Collider*> candidates_;
  std::vector<host::Vector3> candidatePositions_;  // of the candidates' transforms
  std::vector<host::AudioSource*> sources_;
  const host::Transform* earParent_ = nullptr;
  host::Ref<EnemyAI> earController_;
};

}  // namespace Hollin::Vexar::Enemy
