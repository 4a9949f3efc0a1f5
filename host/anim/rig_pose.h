#pragma once
// RigPose: the joint angles of a primitive rig (a body, a head, two arms, two legs) at one
// moment of a clip. The desktop builds its rigs from boxes and capsules and applies these
// angles; creatures use the same joints for their four legs (arms as forelegs).
#include <string>

namespace host {

struct RigPose {
  float hipHeight = 0;     // units added to the rig's rest height (bob, crouch, fall)
  float bodyPitch = 0;     // degrees of forward lean; 90 lies face down
  float headPitch = 0;     // degrees, positive looks down
  float leftArmPitch = 0;  // degrees forward from hanging straight down
  float rightArmPitch = 0;
  float leftLegPitch = 0;  // degrees forward from straight down
  float rightLegPitch = 0;
};

// The pose of a built-in clip at a normalized time (looping clips wrap, others hold their end).
// An unknown or empty clip gives the rest pose.
RigPose SampleRigPose(const std::string& clip, float normalizedTime);
// Linear blend of the angles, t from 0 (a) to 1 (b).
RigPose BlendRigPose(const RigPose& a, const RigPose& b, float t);

}  // namespace host
