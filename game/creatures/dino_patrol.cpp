/*
 * Steers one creature through its agent and reports each choice to the Animator. Start prepares
 * the agent and delays FindPlayer; until a player is known, Update does nothing, so even the
 * patrol waits. After that each frame picks chase, patrol or idle from the measured distance.
 */
#include "game/creatures/dino_patrol.h"

#include "game/flow/game_manager.h"
#include "host/core/log.h"

namespace {
const std::string kPlayerTag = "Player";
}

void DinoPatrol::Start() {
  agent_ = GetComponent<host::NavMeshAgent>();
  myAnim = GetComponent<host::Animator>();
  agent_->autoBraking = false;
  Invoke("FindPlayer", attackAfter);
  agent_->stoppingDistance = attackDistance;
}

void DinoPatrol::FindPlayer() {
  // A player set in the scene is kept.
  if (!player) player = host::GameObject::FindWithTag(kPlayerTag);
}

void DinoPatrol::Update() {
  host::GameObject* target = player.get();
  if (!target || !attackMode) return;
  host::NavMeshAgent& agent = *agent_;
  const host::Vector3 playerPos = target->transform().position();
  distance_ = host::Vector3::Distance(playerPos, transform().position());
  // Once the level is complete the creature leaves the player alone and keeps to its patrol.
  if (distance_ < attackRadius && !GameManager::LevelCompleted()) {
    agent.SetDestination(playerPos);
    int value;
    if (distance_ < attackDistance) {
      value = 2;
      host::Debug::Log(AnimationState);
    } else {
      value = 1;
      host::Debug::Log(myAnim->gameObject().name());
    }
    myAnim->SetInteger(AnimationState, value);
  } else if (!points.empty()) {
    myAnim->SetInteger(AnimationState, 1);
    // While a path is pending the remaining distance does not yet describe the new leg, and
    // testing it could skip a point.
    if (agent.pathPending()) return;
    // The margin must exceed the agent's stopping distance, or it could halt short and never move
    // on: with attackDistance 3, the next point is chosen below 8 units.
    if (agent.remainingDistance() < attackDistance + 5.0f) GotoNextPoint();
  } else {
    myAnim->SetInteger(AnimationState, 0);
  }
}

void DinoPatrol::GotoNextPoint() {
  if (points.empty()) return;
  if (destPoint_ >= static_cast<int>(points.size())) destPoint_ = 0;
  agent_->SetDestination(points[destPoint_]->position());
  // Already names the following point: with three points the index runs 0, 1, 2, 0.
  destPoint_ = (destPoint_ + 1) % static_cast<int>(points.size());
}

void DinoPatrol::Reflect(host::TypeBuilder<DinoPatrol>& t) {
  t.Field("attackMode", &DinoPatrol::attackMode)
      .Field("attackAfter", &DinoPatrol::attackAfter)
      .Field("AnimationState", &DinoPatrol::AnimationState)
      .Field("attackDistance", &DinoPatrol::attackDistance)
      .Field("attackRadius", &DinoPatrol::attackRadius)
      .Field("points", &DinoPatrol::points)
      .Field("player", &DinoPatrol::player)
      .Field("myAnim", &DinoPatrol::myAnim)
      .Op("FindPlayer", &DinoPatrol::FindPlayer);
}
