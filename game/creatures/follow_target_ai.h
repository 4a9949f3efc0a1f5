#pragma once
// FollowTargetAI: a creature that always walks to the player and tells its Animator through
// the integer "ABC" whether it is still moving (1) or has arrived (0).
#include "host/anim/animator.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/nav/nav_mesh_agent.h"

class FollowTargetAI : public host::Behaviour {
 public:
  host::Ref<host::GameObject> player;
  host::Ref<host::Animator> myAnim;
  float stoppingDistance = 0;  // units

  void Start() override;
  void Update() override;
  void FindPlayer();

  float distance() const { return distance_; }

  static void Reflect(host::TypeBuilder<FollowTargetAI>& t);

 private:
  host::Ref<host::NavMeshAgent> agent_;
  float distance_ = 100.0f;
};
