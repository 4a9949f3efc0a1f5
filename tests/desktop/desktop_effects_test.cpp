// Rigs, bullet streaks and rain of the desktop renderer: the rig parts' geometry on the CPU,
// and the render fixture scene drawn with an animated character and a Rain object added.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "desktop/desktop_runtime.h"
#include "desktop/rig_builder.h"
#include "desktop/scene_effects.h"
#include "game/register_types.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "render_fixture.h"

namespace {

using desktop_test::kH;
using desktop_test::kW;

// The fixture camera: at (0, 1, 0) looking along +Z, 60 degrees vertical, 16:9.
void Project(float x, float y, float z, int& px, int& py) {
  const float t = std::tan(30.0f * 3.14159265f / 180.0f);
  px = static_cast<int>(kW / 2 + (x / z) / (t * kW / kH) * (kW / 2));
  py = static_cast<int>(kH / 2 - ((y - 1) / z) / t * (kH / 2));
}

const desktop::RigPart& Part(const std::vector<desktop::RigPart>& parts, const std::string& name) {
  for (const auto& p : parts)
    if (p.name == name) return p;
  ADD_FAILURE() << "no rig part " << name;
  return parts.front();
}
// Where a limb box ends (its local -Y face centre), and a head's front (its local +Z).
host::Vector3 LimbEnd(const desktop::RigPart& p) { return p.local.MultiplyPoint({0, -0.5f, 0}); }
host::Vector3 LimbStart(const desktop::RigPart& p) { return p.local.MultiplyPoint({0, 0.5f, 0}); }

TEST(DesktopRig, PartsFollowThePoseAndTheGoals) {
  const auto rest = desktop::RigBuilder::Parts({}, {}, {});
  ASSERT_GE(rest.size(), 6u);  // the six limbs and body, and the hands, boots, visor and gun
  for (const char* limb : {"LeftArm", "RightArm", "LeftLeg", "RightLeg"}) {
    const host::Vector3 a = LimbStart(Part(rest, limb)), b = LimbEnd(Part(rest, limb));
    EXPECT_LT(b.y, a.y - 0.5f) << limb << " hangs down at rest";
    EXPECT_NEAR(b.z, a.z, 1e-4f) << limb;
  }
  EXPECT_LT(LimbEnd(Part(rest, "LeftLeg")).y, -0.9f) << "feet reach the bottom of the capsule";
  EXPECT_LT(Part(rest, "LeftArm").local.MultiplyPoint({0, 0, 0}).x, 0) << "left is -X";

  // Aiming raises the arms forward (+Z) to shoulder height.
  const auto aim = desktop::RigBuilder::Parts(host::SampleRigPose("aim", 0), {}, {});
  const host::Vector3 s = LimbStart(Part(aim, "RightArm")), e = LimbEnd(Part(aim, "RightArm"));
  EXPECT_GT(e.z - s.z, 0.6f);
  EXPECT_NEAR(e.y, s.y, 0.1f) << "level, give or take the aim's slight forward lean";

  // The right-hand goal at full weight points the arm at it, whatever the clip says; half
  // weight lands between.
  desktop::RigGoal hand{{3, 0.5f, 0}, 1};
  const auto reach = desktop::RigBuilder::Parts(host::SampleRigPose("aim", 0), hand, {});
  const host::Vector3 rs = LimbStart(Part(reach, "RightArm")), re = LimbEnd(Part(reach, "RightArm"));
  EXPECT_GT(re.x - rs.x, 0.65f) << "the arm points at the goal on the right";
  EXPECT_NEAR(re.z, rs.z, 0.02f);
  hand.weight = 0.5f;
  const auto half = desktop::RigBuilder::Parts(host::SampleRigPose("aim", 0), hand, {});
  const host::Vector3 hs = LimbStart(Part(half, "RightArm")), he = LimbEnd(Part(half, "RightArm"));
  EXPECT_GT(he.x - hs.x, 0.3f);
  EXPECT_GT(he.z - hs.z, 0.3f);
  EXPECT_NEAR(LimbEnd(Part(half, "LeftArm")).z, LimbEnd(Part(aim, "LeftArm")).z, 1e-4f) << "only the right arm";

  // The look-at goal turns the head toward it; without weight it looks ahead.
  const host::Vector3 ahead = Part(rest, "Head").local.MultiplyVector({0, 0, 1});
  EXPECT_NEAR(ahead.x, 0, 1e-4f);
  const auto look = desktop::RigBuilder::Parts({}, {}, {{-5, 0.85f, 5}, 1});
  const host::Vector3 turned = Part(look, "Head").local.MultiplyVector({0, 0, 1});
  EXPECT_LT(turned.x, -0.2f) << "the head turns left toward the goal";
  EXPECT_NEAR(turned.x, -turned.z, 0.1f * std::fabs(turned.z)) << "by about 45 degrees";

  // Dying lays the torso down: its up axis ends forward.
  const auto dead = desktop::RigBuilder::Parts(host::SampleRigPose("die", 1), {}, {});
  const host::Vector3 up = Part(dead, "Torso").local.MultiplyVector({0, 1, 0});
  EXPECT_GT(up.z, 0.6f * std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z));
}

class DesktopEffects : public desktop_test::RenderFixtureTest {
 protected:
  void SetUp() override {
    RenderFixtureTest::SetUp();
    if (HasFatalFailure()) return;
    blue_ = MakeMaterial("Unlit", {0, 0, 1, 1});
  }

  // A character standing at `feet`: the animator on the root, the capsule on a child raised
  // by half its height, as the game's prefabs are built.
  host::Animator& AddCharacter(const host::Vector3& feet, bool withController, const char* state = "Idle",
                               const char* clip = "idle") {
    host::GameObject& root = engine_->CreateGameObject("Walker", engine_->activeScene());
    root.transform().SetPosition(feet);
    auto* animator = root.AddComponent<host::Animator>();
    if (withController) {
      controller_ = std::make_unique<host::AnimatorController>();
      controller_->AddState(state, clip);
      animator->runtimeAnimatorController = controller_.get();
    }
    host::GameObject& model = engine_->CreateGameObject("Model", engine_->activeScene(), &root.transform());
    model.transform().SetLocalPosition({0, 1, 0});
    auto* mr = model.AddComponent<host::MeshRenderer>();
    mr->mesh = "Capsule";
    mr->SetSharedMaterials(std::vector<host::Material*>{blue_.get()});
    return *animator;
  }

  static bool IsBlue(const desktop::Image& img, int x, int y) {
    uint8_t p[4];
    img.At(x, y, p);
    return p[2] > 200 && p[0] < 40 && p[1] < 40;
  }

  std::unique_ptr<host::Material> blue_;
  std::unique_ptr<host::AnimatorController> controller_;
};

TEST_F(DesktopEffects, AnimatedCharacterIsDrawnAsARigThatReachesForItsGoal) {
  const host::Vector3 feet{3, 0, 8};
  host::Animator& animator = AddCharacter(feet, true);
  // The right hand reaches out sideways at shoulder height, well outside the capsule.
  animator.SetIKPosition(host::AvatarIKGoal::RightHand, {feet.x + 4, feet.y + 1.52f, feet.z});
  animator.SetIKPositionWeight(host::AvatarIKGoal::RightHand, 1);
  const desktop::Image img = Frames(2);
  int x, y;
  Project(feet.x + 0.95f, feet.y + 1.52f, feet.z, x, y);
  EXPECT_TRUE(IsBlue(img, x, y)) << "the arm shows beyond the capsule's side at " << x << "," << y;
  Project(feet.x - 0.6f, feet.y + 1.52f, feet.z, x, y);
  EXPECT_FALSE(IsBlue(img, x, y)) << "the left arm hangs";
  // The capsule is replaced: its flank beside the legs is empty, the legs and head are there.
  Project(feet.x + 0.42f, feet.y + 0.4f, feet.z, x, y);
  EXPECT_FALSE(IsBlue(img, x, y)) << "the capsule is hidden";
  Project(feet.x + 0.15f, feet.y + 0.4f, feet.z, x, y);
  EXPECT_TRUE(IsBlue(img, x, y)) << "right leg";
  Project(feet.x, feet.y + 1.85f, feet.z, x, y);
  EXPECT_TRUE(IsBlue(img, x, y)) << "head";

  // Without the goal the arm hangs again and the pixel beside the shoulder shows the scene.
  animator.SetIKPositionWeight(host::AvatarIKGoal::RightHand, 0);
  const desktop::Image hanging = Frames(1);
  Project(feet.x + 0.95f, feet.y + 1.52f, feet.z, x, y);
  EXPECT_FALSE(IsBlue(hanging, x, y));
}

TEST_F(DesktopEffects, AnimatorWithoutControllerKeepsItsCapsule) {
  const host::Vector3 feet{3, 0, 8};
  AddCharacter(feet, false);
  const desktop::Image img = Frames(2);
  int x, y;
  Project(feet.x + 0.42f, feet.y + 0.4f, feet.z, x, y);
  EXPECT_TRUE(IsBlue(img, x, y)) << "the capsule still stands";
}

TEST_F(DesktopEffects, RainFallsBetweenFrames) {
  auto changed = [&] {
    const desktop::Image a = Frames(1), b = Frames(1);
    int n = 0;
    uint8_t p[4], q[4];
    // The sky over the right half: nothing else moves there.
    for (int y = 0; y < kH / 3; ++y)
      for (int x = kW / 2; x < kW; ++x) {
        a.At(x, y, p);
        b.At(x, y, q);
        if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 12) ++n;
      }
    return n;
  };
  EXPECT_EQ(changed(), 0) << "a still scene without rain";
  host::GameObject& rain = engine_->CreateGameObject("Rain", engine_->activeScene());
  EXPECT_GT(changed(), 50) << "the drops move";
  rain.SetActive(false);
  EXPECT_EQ(changed(), 0) << "an inactive Rain object draws nothing";
}

TEST_F(DesktopEffects, FastSweptSpheresAreBullets) {
  const desktop::Image before = Frames(1);
  auto make = [&](const char* name, host::CollisionDetectionMode mode,
                  const host::Vector3& velocity) -> host::GameObject& {
    host::GameObject& go = engine_->CreateGameObject(name, engine_->activeScene());
    go.transform().SetPosition({0, 1, 5});
    go.transform().SetLocalScale({0.1f, 0.1f, 0.1f});
    go.AddComponent<host::SphereCollider>();
    auto* body = go.AddComponent<host::Rigidbody>();
    body->useGravity = false;
    body->collisionDetectionMode = mode;
    body->SetVelocity(velocity);
    go.AddComponent<host::MeshRenderer>()->mesh = "Sphere";
    return go;
  };
  host::GameObject& bullet = make("Bullet", host::CollisionDetectionMode::ContinuousDynamic, {100, 0, 0});
  make("Ball", host::CollisionDetectionMode::Discrete, {100, 0, 0});
  make("Slow", host::CollisionDetectionMode::ContinuousDynamic, {2, 0, 0});
  const host::RenderFrame frame = engine_->Get<host::RenderSystem>().BuildFrame();
  const desktop::SceneEffects fx = desktop::SceneEffects::Gather(*engine_, frame);
  ASSERT_EQ(fx.bullets.size(), 1u);
  const auto& s = fx.bullets[0];
  EXPECT_NEAR(s.head.x - s.tail.x, 3.0f, 1e-3f) << "a streak back along the flight";
  EXPECT_NEAR(s.head.y, s.tail.y, 1e-4f);
  EXPECT_FALSE(fx.rain);

  // Drawn: a warm bright ribbon behind the ball where the scene showed before.
  const desktop::Image img = Frames(1);
  const host::Vector3 head = bullet.transform().position();
  int x, y;
  Project(head.x - 0.6f, head.y, head.z, x, y);
  uint8_t p[4], q[4];
  img.At(x, y, p);
  before.At(x, y, q);
  EXPECT_GT(p[0], 200) << "bright at " << x << "," << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2])
                       << " was " << int(q[0]) << " " << int(q[1]) << " " << int(q[2]);
  EXPECT_GT(p[0] - p[2], q[0] - q[2] + 40) << "warmer than the scene behind it";
}

// Bright warm pixels (a flash, a spark) in a box of the picture.
int CountFire(const desktop::Image& img, int x0, int y0, int x1, int y1) {
  int n = 0;
  uint8_t p[4];
  for (int y = std::max(y0, 0); y < std::min(y1, kH); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, kW); ++x) {
      img.At(x, y, p);
      if (p[0] > 220 && p[1] > 150 && p[0] > p[2] + 40) ++n;
    }
  return n;
}

TEST_F(DesktopEffects, AFigureInItsShootStateFlashesAtTheMuzzle) {
  const host::Vector3 feet{2, 0, 6};
  AddCharacter(feet, true, "Shoot", "shoot");
  // Turned to shoot toward the camera, so the body does not hide the gun.
  for (auto& go : engine_->activeScene()->objects())
    if (go->name() == "Walker") go->transform().SetRotation(host::Quaternion::Euler(0, 180, 0));
  int x0, y0, x1, y1;
  Project(feet.x - 1.2f, feet.y + 2.2f, feet.z, x0, y0);
  Project(feet.x + 1.2f, feet.y - 0.2f, feet.z, x1, y1);
  EXPECT_GT(CountFire(Frames(2), x0, y0, x1, y1), 20) << "a flash at the gun early in the shot";
  // The same figure at ease shows none.
  for (auto& go : engine_->activeScene()->objects())
    if (go->name() == "Walker") go->GetComponent<host::Animator>()->runtimeAnimatorController = nullptr;
  AddCharacter({feet.x, feet.y, feet.z + 40}, false);  // keeps the scene busy; far behind
  EXPECT_EQ(CountFire(Frames(2), x0, y0, x1, y1), 0);
}

TEST_F(DesktopEffects, ABulletThatVanishesOnAFigureSparksAndFlashesIt) {
  const host::Vector3 feet{1.5f, 0, 7};
  AddCharacter(feet, true);
  for (auto& go : engine_->activeScene()->objects())
    if (go->name() == "Model") go->AddComponent<host::CapsuleCollider>();
  host::GameObject& bullet = engine_->CreateGameObject("Bullet", engine_->activeScene());
  bullet.transform().SetPosition({feet.x - 4, 1.4f, feet.z});
  bullet.transform().SetLocalScale({0.1f, 0.1f, 0.1f});
  bullet.AddComponent<host::SphereCollider>();
  auto* body = bullet.AddComponent<host::Rigidbody>();
  body->useGravity = false;
  body->collisionDetectionMode = host::CollisionDetectionMode::ContinuousDynamic;
  body->SetVelocity({60, 0, 0});
  bullet.AddComponent<host::MeshRenderer>()->mesh = "Sphere";
  int hx, hy;
  Project(feet.x, feet.y + 1.85f, feet.z, hx, hy);
  const desktop::Image flying = Frames(1);
  EXPECT_TRUE(IsBlue(flying, hx, hy)) << "the head before the hit";
  // The game's bullet removes itself on the hit; here the test does.
  host::Destroy(&bullet);
  const desktop::Image hit = Frames(1);
  uint8_t p[4];
  hit.At(hx, hy, p);
  EXPECT_GT(p[0], 120) << "the struck figure flashes toward white: " << int(p[0]) << " " << int(p[1]) << " "
                       << int(p[2]);
  int x0, y0, x1, y1;
  Project(feet.x - 1.0f, 2.0f, feet.z, x0, y0);
  Project(feet.x, 0.8f, feet.z, x1, y1);
  EXPECT_GT(CountFire(hit, x0, y0, x1, y1), 10) << "a spark where it struck, on the figure's near side";
  // Both fade within a fraction of a second.
  const desktop::Image later = Frames(30);
  EXPECT_TRUE(IsBlue(later, hx, hy));
  EXPECT_EQ(CountFire(later, x0, y0, x1, y1), 0);
}

}  // namespace
