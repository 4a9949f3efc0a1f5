#pragma once
// RigBuilder: animated characters drawn as primitive rigs. Every Capsule renderer whose object
// or a parent carries an active Animator gets a torso, a head, two arms and two legs (boxes and
// a sphere) in the capsule's own space, posed by the animator's current pose (cross-fades
// blended), with the right arm pointed at the right-hand IK goal and the head turned to the
// look-at goal while their weights are above 0. The parts keep the capsule's materials. When
// the animator has a controller the capsule itself is hidden (the rig replaces it); without one
// the rig stands in the rest pose inside the capsule, which stays.
#include <string>
#include <vector>

#include "host/anim/rig_pose.h"
#include "host/core/math.h"

namespace host {
struct RenderFrame;
}

namespace desktop {

struct RigPart {
  std::string name;   // "Torso", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"
  std::string mesh;   // a built-in mesh
  host::Matrix4x4 local;  // part placement in the capsule's space (the capsule spans y -1 to 1)
};

// A goal in the capsule's space with its weight (0: the animation alone, 1: the goal alone).
struct RigGoal {
  host::Vector3 position;
  float weight = 0;
};

class RigBuilder {
 public:
  // The six parts for a pose whose hip height is in capsule units (Apply divides the
  // animator's world units by the capsule's vertical scale).
  static std::vector<RigPart> Parts(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt);
  // Adds the rig parts of every animated capsule to the frame and hides the capsules that a
  // controller drives. Returns the number of rigs added.
  static int Apply(host::RenderFrame& frame);
};

}  // namespace desktop
