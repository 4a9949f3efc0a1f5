#pragma once
// RigBuilder: animated characters and creatures drawn as smooth low-poly figures. Every Capsule
// renderer whose object or a parent carries an active Animator becomes a figure of the kind its
// mesh renderer's `rig` names, in the capsule's own space, posed by the animator's current pose
// (cross-fades blended), with the right arm pointed at the right-hand IK goal and the head
// turned to the look-at goal while their weights are above 0.
//
// People ("", "Ranger", "Scout", "Medic", "Heavy", "Guard") have hips, a rounded torso, a head
// with a visor, limbs with hands and boots, and a gun in the right hand; each build differs in
// its proportions and its gear (hat, antenna, medical pack, armour, cap). Their parts keep the
// capsule's materials; visor, gun and gear have their own. "Crawler" is a low body on six
// splayed legs; "Quadruped" a four-legged creature with a neck and a tail; the creatures'
// forelegs follow the clips' arms and their hind legs the legs.
//
// When the animator has a controller the capsule itself is hidden (the figure replaces it), and
// so is a "Visor" box beside it under the same animator (the figure's head carries the visor,
// in that box's material); without a controller the figure stands in its rest pose inside the
// capsule, which stays.
#include <memory>
#include <string>
#include <vector>

#include "host/anim/rig_pose.h"
#include "host/core/math.h"
#include "host/render/render_frame.h"

namespace host {
class Material;
class Renderer;
}  // namespace host

namespace desktop {

enum class RigStyle { Plain, Ranger, Scout, Medic, Heavy, Guard, Crawler, Quadruped };
// A mesh renderer's `rig` text as a style; unknown or empty text is Plain.
RigStyle RigStyleNamed(const std::string& name);

// Which material a part is drawn with.
enum class RigSkin { Body, Visor, Gun, Gear, Accent, Glow };

struct RigPart {
  std::string name;       // "Torso", "Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg", ...
  std::string mesh;       // a built-in mesh
  host::Matrix4x4 local;  // part placement in the capsule's space (the capsule spans y -1 to 1)
  RigSkin skin = RigSkin::Body;
};

// A goal in the capsule's space with its weight (0: the animation alone, 1: the goal alone).
struct RigGoal {
  host::Vector3 position;
  float weight = 0;
};

// A figure drawn this frame, for the combat effects.
struct RigFigure {
  const host::Renderer* renderer = nullptr;  // the capsule it replaces
  host::Vector3 muzzle;                      // the gun's muzzle, world units (people only)
  host::Vector3 muzzleForward;
  bool armed = false;
  bool shooting = false;  // the animator is in its "Shoot" state
  float shotTime = 0;     // how far through that state, 0 to 1
};

class RigBuilder {
 public:
  RigBuilder();
  ~RigBuilder();

  // The parts of a figure for a pose whose hip height is in capsule units (Apply divides the
  // animator's world units by the capsule's vertical scale). `scale` is the capsule's own
  // scale: creatures are built to its true proportions. `muzzle`, when given, gets the gun's
  // muzzle in the capsule's space.
  static std::vector<RigPart> Parts(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt,
                                    RigStyle style = RigStyle::Plain, const host::Vector3& scale = {1, 1, 1});
  static void Build(const host::RigPose& pose, const RigGoal& rightHand, const RigGoal& lookAt, RigStyle style,
                    const host::Vector3& scale, std::vector<RigPart>& out, host::Vector3* muzzle = nullptr);

  // Hides the capsules that a controller drives (and their visor boxes) and fills parts() with
  // the figures' parts. Returns the number of figures.
  int Apply(host::RenderFrame& frame);
  const std::vector<host::RenderItem>& parts() const { return parts_; }
  const std::vector<RigFigure>& figures() const { return figures_; }

 private:
  const host::Material* SkinMaterial(RigSkin skin, RigStyle style) const;

  std::vector<host::RenderItem> parts_;
  std::vector<RigFigure> figures_;
  std::vector<RigPart> scratch_;
  std::unique_ptr<host::Material> visor_, gun_, glow_;
  std::unique_ptr<host::Material> gear_[8], accent_[8];
};

}  // namespace desktop
