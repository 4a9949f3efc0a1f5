// Cameras and simple motion: follow smoothing, mouse orbit, look-at, ground motion, IK goals.
#include <gtest/gtest.h>

#include "game/player/camera_follow.h"
#include "game/player/ik_control.h"
#include "game/player/mouse_look.h"
#include "game/player/player_motor.h"
#include "game/player/smooth_look_at.h"
#include "host/input/input_system.h"
#include "host/physics/character_controller.h"
#include "support/world.h"

namespace {

TEST(cameraFollow, FactorOfOneOrMoreLandsExactlyOnTheOffset) {
  host::testing::World world(host::testing::WorldOptions{.frameSeconds = 0.1});
  host::GameObject& target = world.Create("Target");
  host::GameObject& cam = world.Create("Camera");
  cam.transform().SetPosition({0, 5, -10});
  auto& f = *cam.AddComponent<cameraFollow>();
  f.TargetOB = target;
  f.SmootFactor = 10;  // 0.1 s x 10 = 1
  // This frame lets the camera take its offset, (0, 5, -10), while the target is still at the
  // origin. Moving the target first would give a different offset.
  world.Step();
  target.transform().SetPosition({3, 0, 4});
  world.Step();
  // The new target position (3, 0, 4) plus the offset (0, 5, -10) is (3, 5, -6), reached in a
  // single frame.
  EXPECT_EQ(cam.transform().position(), host::Vector3(3, 5, -6));
  EXPECT_NEAR(host::Vector3::Angle(cam.transform().forward(), host::Vector3(0, -5, 10).normalized()), 0.0f, 0.05f);
}

TEST(cameraFollow, SettlesOffsetTimesOneMinusTOverTAboveTheGoal) {
  host::testing::World world;  // 1/60 s frames, factor 1: t = 1/60
  host::GameObject& target = world.Create("Target");
  host::GameObject& cam = world.Create("Camera");
  cam.transform().SetPosition({2, 3, -4});
  cam.AddComponent<cameraFollow>()->TargetOB = target;
  // Each frame closes only 1/60 of the gap, so many are needed before the height stops changing.
  world.Step(4000);
  host::Vector3 p = cam.transform().position();
  EXPECT_NEAR(p.x, 2.0f, 1e-3);
  EXPECT_NEAR(p.z, -4.0f, 1e-3);
  // The height above the goal settles where a frame's gain and loss cancel out: d = (1 - t)(d +
  // 0.01), so d = 0.01(1 - t)/t. With t = 1/60 that is 0.01 x 59 = 0.59.
  EXPECT_NEAR(p.y - 3.0f, 0.01f * (59.0f / 60.0f) / (1.0f / 60.0f), 2e-3);  // about 0.59
}

TEST(MouseLook, TurnsTheTargetPerFrameAndTheCameraOrbits) {
  host::testing::World world;
  host::GameObject& target = world.Create("Target");
  host::GameObject& cam = world.Create("Camera");
  cam.transform().SetPosition({0, 2, -5});
  auto& look = *cam.AddComponent<MouseLook>();
  look.target = target;
  world.Step();
  // The camera becomes a child of the target, so turning the target alone is enough to carry the
  // camera round it.
  EXPECT_EQ(cam.transform().parent(), &target.transform());
  EXPECT_EQ(cam.transform().position(), host::Vector3(0, 2, -5));  // world placement kept
  EXPECT_NEAR(host::Vector3::Angle(cam.transform().forward(), host::Vector3(0, -2, 5).normalized()), 0.0f, 0.05f);

  world.Step(5);  // "Mouse X" at 0: nothing turns
  EXPECT_NEAR(target.transform().eulerAngles().y, 0.0f, 1e-3);

  host::InputSystem::Get().scripted().SetAxis("Mouse X", 1.0f);
  world.Step(3);
  // Three frames at 5 degrees give 15. A turn scaled by frame time would come out far smaller.
  EXPECT_NEAR(target.transform().eulerAngles().y, 15.0f, 0.01f);  // 5 degrees per frame, no frame time
  // An orbit changes the direction but not the distance, which stays at the square root of 29,
  // about 5.39.
  EXPECT_NEAR(cam.transform().position().magnitude(), host::Vector3(0, 2, -5).magnitude(), 1e-3);
}

TEST(SmoothLookAt, ImmediateModeTurnsTheBackToTheTarget) {
  host::testing::World world;
  host::GameObject& self = world.Create("Self");
  host::GameObject& target = world.Create("Target");
  target.transform().SetPosition({4, 1, 3});
  auto& l = *self.AddComponent<SmoothLookAt>();
  l.smooth = false;
  l.target = target.transform();
  world.Step();
  // This component points the object's back, not its front, along the line to the target in
  // immediate mode, so the angle is measured from the rotated back vector.
  host::Vector3 back = self.transform().rotation() * host::Vector3::back();
  EXPECT_NEAR(host::Vector3::Angle(back, host::Vector3(4, 1, 3)), 0.0f, 0.05f);
  EXPECT_LT(l.alpha, 1.0f);  // the target is nearer than minDistance: the fade moves toward 0
}

TEST(SmoothLookAt, SmoothModeConvergesAndAnUnsetTargetDoesNothing) {
  host::testing::World world;
  host::GameObject& self = world.Create("Self");
  host::GameObject& target = world.Create("Target");
  target.transform().SetPosition({10, 0, 0});
  auto& l = *self.AddComponent<SmoothLookAt>();
  // Ten frames with no target must leave the rotation exactly as it was, which also gives the
  // smooth turn below a known start.
  world.Step(10);
  EXPECT_EQ(self.transform().rotation(), host::Quaternion::identity());
  l.target = target.transform();
  world.Step();
  // The object starts out facing +z with the target along +x, 90 degrees away. This is the angle
  // still left after one frame.
  float first = host::Vector3::Angle(self.transform().forward(), host::Vector3::right());
  EXPECT_GT(first, 1.0f);  // one frame turns part of the way only
  world.Step(300);
  EXPECT_NEAR(host::Vector3::Angle(self.transform().forward(), host::Vector3::right()), 0.0f, 0.1f);
}

TEST(PlayerMotor, MovesOnTheGroundPlaneAtSpeed) {
  struct Row {
    float speed, h, v;
    host::Vector3 after;  // after 30 frames of 1/60 s
  };
  // Thirty frames are half a second, so the distance is speed x 0.5: speed 2 to the right gives x
  // = 1, and speed 4 backwards gives z = -2. With speed 0, full input on both axes moves nothing.
  for (Row r : {Row{0, 1, 1, {0, 0, 0}}, Row{2, 1, 0, {1, 0, 0}}, Row{4, 0, -1, {0, 0, -2}}}) {
    host::testing::World world;
    host::GameObject& go = world.Create("Player");
    go.AddComponent<host::CharacterController>();
    go.AddComponent<PlayerMotor>()->speed = r.speed;
    // Both axes are written for every row, so no row depends on input left by the one before.
    host::InputSystem::Get().scripted().SetAxis("Horizontal", r.h);
    host::InputSystem::Get().scripted().SetAxis("Vertical", r.v);
    world.Step(30);
    host::Vector3 p = go.transform().position();
    EXPECT_NEAR(p.x, r.after.x, 0.05f) << r.speed;
    EXPECT_NEAR(p.y, 0.0f, 1e-4) << r.speed;
    EXPECT_NEAR(p.z, r.after.z, 0.05f) << r.speed;
  }
}

// A character with an Animator and an IKControl, plus a hand and a look target placed apart. The
// references are bound in declaration order, so 'world' must come first and 'go' before its
// components.
struct IkRig {
  host::testing::World world;
  host::GameObject& go = world.Create("Character");
  host::Animator& animator = *go.AddComponent<host::Animator>();
  IKControl& ik = *go.AddComponent<IKControl>();
  host::GameObject& hand = world.Create("Hand");
  host::GameObject& look = world.Create("Look");
  IkRig() {
    hand.transform().SetPosition({1, 1, 0});
    // Turned by 90 degrees so that a copied rotation can be told from the identity.
    hand.transform().SetEulerAngles({0, 90, 0});
    look.transform().SetPosition({0, 2, 5});
    // One frame lets IKControl find the Animator on its own object before a test calls it.
    world.Step();
  }
};

TEST(IKControl, ActiveSetsTheGoalsOfTheObjectsGiven) {
  IkRig r;
  EXPECT_EQ(r.ik.animator.get(), &r.animator);
  r.ik.ikActive = true;
  r.ik.rightHandObj = r.hand.transform();
  r.ik.lookObj = r.look.transform();
  // Called directly, so the goals can be read straight after without an animation pass in between.
  r.ik.OnAnimatorIK(0);
  EXPECT_EQ(r.animator.lookAtWeight(), 1.0f);
  EXPECT_EQ(r.animator.lookAtPosition(), host::Vector3(0, 2, 5));
  EXPECT_EQ(r.animator.GetIKPositionWeight(host::AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(r.animator.GetIKRotationWeight(host::AvatarIKGoal::RightHand), 1.0f);
  EXPECT_EQ(r.animator.GetIKPosition(host::AvatarIKGoal::RightHand), host::Vector3(1, 1, 0));
  EXPECT_EQ(r.animator.GetIKRotation(host::AvatarIKGoal::RightHand), host::Quaternion::Euler(0, 90, 0));

  // The hand and look objects stay set, so the weights drop to 0 because of the flag alone.
  r.ik.ikActive = false;
  r.ik.OnAnimatorIK(0);
  EXPECT_EQ(r.animator.lookAtWeight(), 0.0f);
  EXPECT_EQ(r.animator.GetIKPositionWeight(host::AvatarIKGoal::RightHand), 0.0f);
  EXPECT_EQ(r.animator.GetIKRotationWeight(host::AvatarIKGoal::RightHand), 0.0f);
}

TEST(IKControl, ActiveWithoutObjectsChangesNoWeight) {
  IkRig r;
  // 0.4 is neither the 1 written when active nor the 0 written when inactive, so a stray write of
  // either value would show.
  r.animator.SetLookAtWeight(0.4f);
  r.ik.ikActive = true;
  r.ik.OnAnimatorIK(0);
  EXPECT_FLOAT_EQ(r.animator.lookAtWeight(), 0.4f);
  EXPECT_EQ(r.animator.GetIKPositionWeight(host::AvatarIKGoal::RightHand), 0.0f);
}

}  // namespace
