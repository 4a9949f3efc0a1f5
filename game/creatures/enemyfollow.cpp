/*
 * Follows or attacks the player from a per-frame distance test. Start looks up the components and
 * delays FindPlayer by two seconds; FindPlayer then sets startBool, which lets Update run. Each
 * state is written to both animation parameters.
 */
#include "game/creatures/enemyfollow.h"

#include "game/flow/game_manager.h"

namespace {
const std::string kPlayerTag = "Player";
const std::string kRexAnim = "RexAnim";
const std::string kDimeInt = "dimeint";
constexpr float kFollowRange = 50.0f;  // units
constexpr float kAttackRange = 10.0f;  // units
}  // namespace

void enemyfollow::Start() {
  myAnim = GetComponent<host::Animator>();
  // The same lookup as for myAnim, so both parameters go to one Animator.
  AnimDime = GetComponent<host::Animator>();
  nma_ = GetComponent<host::NavMeshAgent>();
  nma2_ = GetComponent<host::NavMeshAgent>();
  Invoke("FindPlayer", 2.0f);
}

void enemyfollow::FindPlayer() {
  player_ = host::GameObject::FindWithTag(kPlayerTag);
  startBool = true;
}

void enemyfollow::Update() {
  if (!startBool) return;
  const host::Vector3 playerPos = player_->transform().position();
  const float distance = host::Vector3::Distance(playerPos, transform().position());
  // Leaves the path and the animation parameters as they were. At exactly 50 units the creature
  // still follows.
  if (distance > kFollowRange || isActive) return;
  // Once the level is complete the creature stops where it is and neither follows nor attacks.
  if (GameManager::LevelCompleted()) {
    if (nma_->hasPath()) nma_->ResetPath();
    myAnim->SetInteger(kRexAnim, 0);
    AnimDime->SetInteger(kDimeInt, 0);
    return;
  }
  // At 10 units it follows, at 9.9 it attacks. Attacking sets no new destination, so the agent
  // keeps its last one.
  if (distance < kAttackRange) {
    myAnim->SetInteger(kRexAnim, 2);
    AnimDime->SetInteger(kDimeInt, 2);
  } else {
    nma_->SetDestination(playerPos);
    myAnim->SetInteger(kRexAnim, 1);
    AnimDime->SetInteger(kDimeInt, 1);
  }
}

void enemyfollow::Reflect(host::TypeBuilder<enemyfollow>& t) {
  t.Field("myAnim", &enemyfollow::myAnim)
      .Field("AnimDime", &enemyfollow::AnimDime)
      .Field("isActive", &enemyfollow::isActive)
      .Field("startBool", &enemyfollow::startBool)
      .Op("FindPlayer", &enemyfollow::FindPlayer);
}
