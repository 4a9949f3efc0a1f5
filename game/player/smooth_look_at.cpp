/*
 * Turns the object toward its target each late update, by a gradual blend or in one step; without
 * a target it leaves rotation and fade untouched.
 */
#include "game/player/smooth_look_at.h"

#include "host/core/time.h"

void SmoothLookAt::LateUpdate() {
  host::Transform* goal = target.get();
  if (!goal) return;
  host::Transform& self = *_myTransform;
  host::Vector3 toTarget = goal->position() - self.position();
  float dt = host::Time::deltaTime();
  if (smooth) {
    host::Quaternion look = host::Quaternion::LookRotation(toTarget, host::Vector3::up());
    // With damping 6 and a 0.02 s frame the blend factor is 0.12, so this frame covers 12% of the
    // remaining turn.
    self.SetRotation(host::Quaternion::Slerp(self.rotation(), look, dt * damping));
  } else {
    self.SetRotation(host::Quaternion::FromToRotation(host::Vector3::back(), toTarget.normalized()));
    float goalAlpha = toTarget.magnitude() >= minDistance ? 1.0f : 0.0f;
    alpha = host::Mathf::Lerp(alpha, goalAlpha, 2.0f * dt);
  }
}
