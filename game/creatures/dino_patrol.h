#pragma once
// DinoPatrol: a creature that walks a loop of patrol points, chases the player inside
// attackRadius and attacks inside attackDistance. It tells its Animator the state through one
// integer parameter: 0 idle, 1 patrol or chase, 2 attack. Nothing happens while attackMode is off.
#include <string>
#include <vector>

#include "host/anim/animator.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/nav/nav_mesh_agent.h"

class DinoPatrol : public host::Behaviour {
 public:
  bool attackMode = false;
  float attackAfter = 2.0f;  // seconds until FindPlayer
  std::string AnimationState;
  float attackDistance = 0;  // units; also the agent's stopping distance
  float attackRadius = 0;    // units
  std::vector<host::Ref<host::Transform>> points;
  host::Ref<host::GameObject> player;
  host::Ref<host::Animator> myAnim;

  void Start() override;
  void Update() override;
  // Takes the object tagged "Player" when no player was set in the scene.
  void FindPlayer();

  int destPoint() const { return destPoint_; }
  float distance() const { return distance_; }

  static void Reflect(host::TypeBuilder<DinoPatrol>& t);

 private:
  void GotoNextPoint();
  int destPoint_ = 0;
  host::Ref<host::NavMeshAgent> agent_;
  float distance_ = 100.0f;
};
