#pragma once
// IKControl: in the animation system's IK pass, points the character's head at one object and
// puts its right hand on another; with ikActive off it releases both.
#include "host/anim/animator.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class IKControl : public host::Behaviour {
 public:
  host::Ref<host::Animator> animator;
  bool ikActive = false;
  host::Ref<host::Transform> rightHandObj;
  host::Ref<host::Transform> lookObj;

  void Start() override;
  void OnAnimatorIK(int layerIndex) override;

  static void Reflect(host::TypeBuilder<IKControl>& t) {
    t.Field("animator", &IKControl::animator)
        .Field("ikActive", &IKControl::ikActive)
        .Field("rightHandObj", &IKControl::rightHandObj)
        .Field("lookObj", &IKControl::lookObj);
  }
};
