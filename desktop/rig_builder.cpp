#include "desktop/rig_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/anim/animator.h"
#include "host/core/game_object.h"
#include "host/render/render_frame.h"
#include "host/render/renderer.h"

namespace desktop {

namespace {

// Proportions in capsule units (the capsule is 2 tall and 1 wide): hips a little below the
// middle, shoulders just wider than the capsule so the arms read from the front.
constexpr float kHipY = -0.1f;
constexpr float kLegLength = 0.9f, kLegWidth = 0.2f, kLegOffset = 0.15f;
constexpr float kTorsoHeight = 0.7f, kTorsoWidth = 0.6f, kTorsoDepth = 0.34f;
constexpr float kShoulderX = 0.4f, kShoulderY = 0.62f;
constexpr float kArmLength = 0.72f, kArmWidth = 0.16f;
constexpr float kHeadRadius = 0.2f, kNeck = 0.05f;
// How far the head turns toward a look-at goal, in degrees.
constexpr float kMaxHeadYaw = 80, kMaxHeadPitch = 50;

const glm::vec3 kX(1, 0, 0), kY(0, 1, 0);

host::Matrix4x4 ToHost(const glm::mat4& m) {
  host::Matrix4x4 out;
  std::memcpy(out.m, glm::value_ptr(m), sizeof out.m);
  return out;
}
glm::mat4 ToGlm(const host::Matrix4x4& m) { return glm::make_mat4(m.m); }
glm::vec3 ToGlm(const host::Vector3& v) { return {v.x, v.y, v.z}; }

// Forward (+Z) swing of a limb hanging along -Y, in degrees.
glm::mat4 Swing(float degrees) { return glm::rotate(glm::mat4(1), glm::radians(-degrees), kX); }

// The rotation taking -Y (a hanging limb) onto `dir`.
glm::mat4 HangToward(const glm::vec3& dir) {
  const glm::vec3 down(0, -1, 0);
  const glm::vec3 axis = glm::cross(down, dir);
  const float s = glm::length(axis), c = glm::dot(down, dir);
  if (s < 1e-5f) return c > 0 ? glm::mat4(1) : glm::rotate(glm::mat4(1), glm::radians(180.0f), kX);
  return glm::rotate(glm::mat4(1), std::atan2(s, c), axis / s);
}

glm::mat4 Box(const glm::mat4& frame, const glm::vec3& centre, const glm::vec3& size) {
  return glm::scale(glm::translate(frame, centre), size);
}

}  // namespace

std::vector<RigPart> RigBuilder::Parts(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt) {
  std::vector<RigPart> parts;
  const glm::vec3 hip(0, kHipY + pose.hipHeight, 0);
  const glm::mat4 hips = glm::translate(glm::mat4(1), hip);
  for (int side : {-1, 1}) {
    const float pitch = side < 0 ? pose.leftLegPitch : pose.rightLegPitch;
    const glm::mat4 leg = glm::translate(hips, glm::vec3(side * kLegOffset, 0, 0)) * Swing(pitch);
    parts.push_back({side < 0 ? "LeftLeg" : "RightLeg", "Cube",
                     ToHost(Box(leg, {0, -kLegLength / 2, 0}, {kLegWidth, kLegLength, kLegWidth * 1.1f}))});
  }
  // The torso leans about the hips; arms and head ride on it.
  const glm::mat4 torso = hips * glm::rotate(glm::mat4(1), glm::radians(pose.bodyPitch), kX);
  parts.push_back({"Torso", "Cube", ToHost(Box(torso, {0, kTorsoHeight / 2, 0}, {kTorsoWidth, kTorsoHeight, kTorsoDepth}))});

  for (int side : {-1, 1}) {
    const glm::mat4 shoulder = glm::translate(torso, glm::vec3(side * kShoulderX, kShoulderY, 0));
    glm::mat4 swing = Swing(side < 0 ? pose.leftArmPitch : pose.rightArmPitch);
    if (side > 0 && rightHand.weight > 0) {
      // Point the arm at the goal, blended with the animated direction by the weight.
      const glm::vec3 goal = glm::vec3(glm::inverse(shoulder) * glm::vec4(ToGlm(rightHand.position), 1));
      const glm::vec3 animated = glm::vec3(swing * glm::vec4(0, -1, 0, 0));
      if (glm::length(goal) > 1e-4f) {
        const glm::vec3 blended = glm::mix(animated, glm::normalize(goal), std::min(rightHand.weight, 1.0f));
        if (glm::length(blended) > 1e-4f) swing = HangToward(glm::normalize(blended));
      }
    }
    parts.push_back({side < 0 ? "LeftArm" : "RightArm", "Cube",
                     ToHost(Box(shoulder * swing, {0, -kArmLength / 2, 0}, {kArmWidth, kArmLength, kArmWidth}))});
  }

  const glm::mat4 neck = glm::translate(torso, glm::vec3(0, kTorsoHeight + kNeck, 0));
  float yaw = 0, pitch = pose.headPitch;
  if (lookAt.weight > 0) {
    const glm::vec3 v = glm::vec3(glm::inverse(neck) * glm::vec4(ToGlm(lookAt.position), 1)) - glm::vec3(0, kHeadRadius, 0);
    if (glm::length(v) > 1e-4f) {
      const float w = std::min(lookAt.weight, 1.0f);
      const float goalYaw = std::clamp(glm::degrees(std::atan2(v.x, v.z)), -kMaxHeadYaw, kMaxHeadYaw);
      const float goalPitch =
          std::clamp(glm::degrees(std::atan2(-v.y, std::hypot(v.x, v.z))), -kMaxHeadPitch, kMaxHeadPitch);
      yaw = goalYaw * w;
      pitch = pitch + (goalPitch - pitch) * w;
    }
  }
  const glm::mat4 head = glm::rotate(glm::rotate(neck, glm::radians(yaw), kY), glm::radians(pitch), kX);
  parts.push_back({"Head", "Sphere", ToHost(Box(head, {0, kHeadRadius, 0}, glm::vec3(kHeadRadius * 2)))});
  return parts;
}

int RigBuilder::Apply(host::RenderFrame& frame) {
  std::vector<host::RenderItem> added;
  int rigs = 0;
  for (auto it = frame.renderers.begin(); it != frame.renderers.end();) {
    const host::RenderItem& item = *it;
    host::Animator* animator = nullptr;
    if (item.mesh == "Capsule" && item.renderer) animator = item.renderer->gameObject().GetComponentInParent<host::Animator>();
    if (!animator || !animator->isActiveAndEnabled()) {
      ++it;
      continue;
    }
    const glm::mat4 model = ToGlm(item.localToWorld);
    const glm::mat4 toLocal = glm::inverse(model);
    auto local = [&](const host::Vector3& world) {
      const glm::vec3 p = glm::vec3(toLocal * glm::vec4(ToGlm(world), 1));
      return host::Vector3(p.x, p.y, p.z);
    };
    host::RigPose pose = animator->pose();
    // The pose's hip offset is in world units; the parts are in the capsule's.
    const float scaleY = glm::length(glm::vec3(model[1]));
    if (scaleY > 1e-6f) pose.hipHeight /= scaleY;
    RigGoal hand, look;
    hand.weight = animator->GetIKPositionWeight(host::AvatarIKGoal::RightHand);
    if (hand.weight > 0) hand.position = local(animator->GetIKPosition(host::AvatarIKGoal::RightHand));
    look.weight = animator->lookAtWeight() * animator->lookAtHeadWeight();
    if (look.weight > 0) look.position = local(animator->lookAtPosition());
    for (const RigPart& part : Parts(pose, hand, look)) {
      host::RenderItem p;
      p.renderer = item.renderer;
      p.mesh = part.mesh;
      p.localToWorld = item.localToWorld * part.local;
      p.materials = item.materials;
      added.push_back(std::move(p));
    }
    ++rigs;
    if (animator->hasController())
      it = frame.renderers.erase(it);
    else
      ++it;
  }
  for (auto& p : added) frame.renderers.push_back(std::move(p));
  return rigs;
}

}  // namespace desktop
