/*
 * Sends the agent to the player's current position every frame and derives the animation state
 * from the distance. FindPlayer runs one second after Start and replaces any player set in the
 * scene, who is followed until then.
 */
#include "game/creatures/follow_target_ai.h"

#include "host/core/field_codec.h"
#include "host/core/log.h"

namespace {
const std::string kPlayerTag = "Player";
const std::string kABC = "ABC";
}  // namespace

void FollowTargetAI::Start() {
  agent_ = GetComponent<host::NavMeshAgent>();
  myAnim = GetComponent<host::Animator>();
  // Copied once, while Update reads the field each frame: a later change moves only the animation
  // threshold.
  agent_->stoppingDistance = stoppingDistance;
  Invoke("FindPlayer", 1.0f);
}

void FollowTargetAI::FindPlayer() {
  player = host::GameObject::FindWithTag(kPlayerTag);
  agent_->autoBraking = false;
  host::Debug::Log("Anim Speed after: " + host::FloatText(myAnim->speed));
}

void FollowTargetAI::Update() {
  if (host::GameObject* target = player.get()) {
    const host::Vector3 playerPos = target->transform().position();
    agent_->SetDestination(playerPos);
    distance_ = host::Vector3::Distance(playerPos, transform().position());
  }
  // Without a player the last distance counts, at first 100. With stoppingDistance 2, a distance
  // of 2 gives 1 and 1.9 gives 0.
  myAnim->SetInteger(kABC, distance_ >= stoppingDistance ? 1 : 0);
}

void FollowTargetAI::Reflect(host::TypeBuilder<FollowTargetAI>& t) {
  t.Field("player", &FollowTargetAI::player)
      .Field("myAnim", &FollowTargetAI::myAnim)
      .Field("stoppingDistance", &FollowTargetAI::stoppingDistance)
      .Op("FindPlayer", &FollowTargetAI::FindPlayer);
}
