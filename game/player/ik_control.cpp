/*
 * Feeds look and hand targets to the animator during its IK pass, reading their transforms anew
 * each time so that moving targets are followed.
 */
#include "game/player/ik_control.h"

void IKControl::Start() { animator = GetComponent<host::Animator>(); }

void IKControl::OnAnimatorIK(int /*layerIndex*/) {
  host::Animator* a = animator.get();
  if (!a) return;
  if (ikActive) {
    // The two targets are independent: with one unset, its block is skipped and the other still
    // works.
    if (host::Transform* look = lookObj.get()) {
      a->SetLookAtWeight(1.0f);
      a->SetLookAtPosition(look->position());
    }
    if (host::Transform* hand = rightHandObj.get()) {
      a->SetIKPositionWeight(host::AvatarIKGoal::RightHand, 1.0f);
      a->SetIKRotationWeight(host::AvatarIKGoal::RightHand, 1.0f);
      a->SetIKPosition(host::AvatarIKGoal::RightHand, hand->position());
      a->SetIKRotation(host::AvatarIKGoal::RightHand, hand->rotation());
    }
  } else {
    // Weight 0 gives the hand and head back to the animation; the goal positions need no reset,
    // since they have no effect at that weight.
    a->SetIKPositionWeight(host::AvatarIKGoal::RightHand, 0.0f);
    a->SetIKRotationWeight(host::AvatarIKGoal::RightHand, 0.0f);
    a->SetLookAtWeight(0.0f);
  }
}
