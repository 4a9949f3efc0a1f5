/*
 * Takes the starting offset once, then covers a part of the remaining distance each frame.
 */
#include "game/player/camera_follow.h"

#include "host/core/time.h"

void cameraFollow::Start() { Z = transform().position() - TargetOB->transform().position(); }

void cameraFollow::LateUpdate() {
  host::Transform& target = TargetOB->transform();
  // Clamped so a long frame cannot overshoot: a SmootFactor of 20 over 0.1 s gives 2, held to 1,
  // which lands exactly on the goal.
  float t = host::Mathf::Clamp(host::Time::deltaTime() * SmootFactor, 0.0f, 1.0f);
  host::Vector3 from = transform().position();
  from.y += offSet;
  transform().SetPosition(host::Vector3::Lerp(from, target.position() + Z, t));
  transform().LookAt(target);
}
