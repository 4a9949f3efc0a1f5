#pragma once
// enemyfollow: a creature that, once the scene switches isActive off, follows the player
// inside 50 units and attacks inside 10 units, through the integer parameters "RexAnim" and
// "dimeint" (1 follow, 2 attack).
#include "host/anim/animator.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/nav/nav_mesh_agent.h"

class enemyfollow : public host::Behaviour {
 public:
  host::Ref<host::Animator> myAnim;
  host::Ref<host::Animator> AnimDime;
  bool isActive = true;    // the creature acts only while this is false
  bool startBool = false;  // set by the delayed FindPlayer

  void Start() override;
  void Update() override;
  void FindPlayer();

  host::GameObject* player() const { return player_.get(); }

  static void Reflect(host::TypeBuilder<enemyfollow>& t);

 private:
  host::Ref<host::GameObject> player_;
  host::Ref<host::NavMeshAgent> nma_;
  host::Ref<host::NavMeshAgent> nma2_;
};
