// Shadows and the costs the quality level chooses, on the render fixture scene: a box over a
// lit floor seen from straight above, and a steady frame that allocates nothing.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <new>

#include "desktop/scene_renderer.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/core/game_object.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/quality_settings.h"
#include "host/render/render_system.h"
#include "render_fixture.h"

// Every heap allocation of this test program is counted, so a test can show a stretch of code
// allocates nothing.
namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using desktop_test::kH;
using desktop_test::kW;

// The floor's top is at y 0.5; the camera hangs kHeight above it looking straight down, with
// +X to the right of the picture and +Z up it.
constexpr float kHeight = 9.5f;
const host::Vector3 kCentre{100, 0.5f, 100};

class DesktopShadow : public desktop_test::RenderFixtureTest {
 protected:
  void SetUp() override {
    RenderFixtureTest::SetUp();
    if (HasFatalFailure()) return;
    grey_ = MakeMaterial("Standard", {0.8f, 0.8f, 0.8f, 1});
    grey_->SetFloat("_Glossiness", 0);
    Add("Floor", {kCentre.x, 0, kCentre.z}, {20, 1, 20});
    // A box 1 to 2 units over the floor: the sun (50 degrees down, shining toward +Z) throws
    // its shadow from about 0.4 to 1.3 units beyond its +Z side.
    Add("Box", {kCentre.x, 2, kCentre.z}, {1, 1, 1});
    LookDownFrom({kCentre.x, kCentre.y + kHeight, kCentre.z});
  }
  void TearDown() override { host::QualitySettings::SetQualityLevel(host::QualitySettings::kDefaultLevel); }

  host::GameObject& Add(const char* name, const host::Vector3& at, const host::Vector3& size) {
    return AddCube(name, at, size, grey_.get());
  }

  // Brightness of the floor at (x, z), averaged over a few pixels.
  static int FloorAt(const desktop::Image& img, float x, float z) {
    const float t = std::tan(30.0f * 3.14159265f / 180.0f);
    const int px = static_cast<int>(kW / 2 + ((x - kCentre.x) / kHeight) / (t * kW / kH) * (kW / 2));
    const int py = static_cast<int>(kH / 2 - ((z - kCentre.z) / kHeight) / t * (kH / 2));
    long sum = 0;
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) {
        uint8_t p[4];
        img.At(px + dx, py + dy, p);
        sum += p[0] + p[1] + p[2];
      }
    return static_cast<int>(sum / 75);
  }

  std::unique_ptr<host::Material> grey_;
};

TEST_F(DesktopShadow, TheBoxShadowsTheFloorAboveTheLowestQuality) {
  for (int level : {1, 2}) {
    host::QualitySettings::SetQualityLevel(level);
    const desktop::Image img = Frames(2);
    const int under = FloorAt(img, kCentre.x, kCentre.z + 1.1f), beside = FloorAt(img, kCentre.x + 3, kCentre.z + 1.1f);
    EXPECT_GT(beside, 60) << "the sun lights the open floor, level " << level;
    EXPECT_LT(under, beside / 2) << "the floor under the box's shadow is dark, level " << level;
    // Toward the light the box shades nothing.
    EXPECT_NEAR(FloorAt(img, kCentre.x, kCentre.z - 1.5f), beside, 8) << "level " << level;
  }
  host::QualitySettings::SetQualityLevel(0);
  const desktop::Image low = Frames(2);
  EXPECT_NEAR(FloorAt(low, kCentre.x, kCentre.z + 1.1f), FloorAt(low, kCentre.x + 3, kCentre.z + 1.1f), 8)
      << "no shadows at the lowest level";
}

TEST_F(DesktopShadow, ASteadyFrameAllocatesNothing) {
  // A figure (rig parts, visor, gun) and the fixture's lights, fog, tablet camera and sky.
  host::AnimatorController controller;
  controller.AddState("Idle", "idle");
  host::GameObject& root = engine_->CreateGameObject("Walker", engine_->activeScene());
  root.transform().SetPosition({kCentre.x + 2, 0.5f, kCentre.z});
  root.AddComponent<host::Animator>()->runtimeAnimatorController = &controller;
  host::GameObject& model = engine_->CreateGameObject("Model", engine_->activeScene(), &root.transform());
  model.transform().SetLocalPosition({0, 1, 0});
  auto* mr = model.AddComponent<host::MeshRenderer>();
  mr->mesh = "Capsule";
  mr->rig = "Heavy";
  mr->SetSharedMaterials(std::vector<host::Material*>{grey_.get()});

  desktop::SceneRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Create(runtime_.window().es(), error)) << error;
  auto& render = engine_->Get<host::RenderSystem>();
  for (int level : {0, 2}) {
    host::QualitySettings::SetQualityLevel(level);
    for (int i = 0; i < 3; ++i) {
      engine_->Frame();
      renderer.DrawEngine(*engine_, render, kW, kH);
    }
    long during = 0;
    for (int i = 0; i < 5; ++i) {
      engine_->Frame();
      const long before = allocations.load();
      renderer.DrawEngine(*engine_, render, kW, kH);
      during += allocations.load() - before;
    }
    EXPECT_EQ(during, 0) << "heap allocations in 5 drawn frames at level " << level;
    // A figure is some twenty parts, drawn as instances of a handful of meshes.
    EXPECT_GT(renderer.stats().triangles, 1500) << "the figure and the fixture were drawn";
  }
}

TEST_F(DesktopShadow, CastersOfOneMeshShareADrawAndMirroredOnesStillCast) {
  // A mirrored box winds its triangles the other way round: it must cast all the same.
  Add("Mirrored", {kCentre.x - 4, 2, kCentre.z}, {-1, 1, 1});
  const desktop::Image img = Frames(2);
  const int beside = FloorAt(img, kCentre.x - 2, kCentre.z + 1.1f);
  EXPECT_LT(FloorAt(img, kCentre.x - 4, kCentre.z + 1.1f), beside / 2);
  EXPECT_LT(FloorAt(img, kCentre.x, kCentre.z + 1.1f), beside / 2);

  desktop::SceneRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Create(runtime_.window().es(), error)) << error;
  engine_->Frame();
  renderer.DrawEngine(*engine_, engine_->Get<host::RenderSystem>(), kW, kH);
  // Floor and boxes are cubes: one draw for the unmirrored ones, one for the mirrored one.
  EXPECT_GE(renderer.stats().shadowCasters, 3);
  EXPECT_LT(renderer.stats().shadowDraws, renderer.stats().shadowCasters);
}

TEST_F(DesktopShadow, AFloorUnderSmallLightsIsDrawnInPartsAndKeepsEveryPool) {
  // Two small lamps over opposite corners of the floor: each part of the screen sums only the
  // lamps whose reach shows there, and both pools must still be lit.
  const host::Vector3 lamps[2] = {{kCentre.x - 5, 1.2f, kCentre.z + 3}, {kCentre.x + 5, 1.2f, kCentre.z - 3}};
  const desktop::Image unlit = Frames(2);
  host::Light* lights[2];
  for (int i = 0; i < 2; ++i) {
    host::GameObject& go = engine_->CreateGameObject("SmallLamp", engine_->activeScene());
    go.transform().SetPosition(lamps[i]);
    host::Light* light = lights[i] = go.AddComponent<host::Light>();
    light->type = host::LightType::Point;
    light->range = 2.5f;
    light->intensity = 3;
  }
  const desktop::Image lit = Frames(2);
  for (const host::Vector3& at : lamps)
    EXPECT_GT(FloorAt(lit, at.x, at.z), FloorAt(unlit, at.x, at.z) + 40) << "a pool under the lamp at x " << at.x;
  EXPECT_NEAR(FloorAt(lit, kCentre.x + 4, kCentre.z + 4), FloorAt(unlit, kCentre.x + 4, kCentre.z + 4), 2)
      << "and nothing beyond their reach";

  desktop::SceneRenderer renderer;
  std::string error;
  ASSERT_TRUE(renderer.Create(runtime_.window().es(), error)) << error;
  engine_->Frame();
  renderer.DrawEngine(*engine_, engine_->Get<host::RenderSystem>(), kW, kH);
  const desktop::RenderStats parts = renderer.stats();
  // One small lamp: a part would save only its sum over some pixels, not worth a draw.
  lights[1]->intensity = 0;
  engine_->Frame();
  renderer.DrawEngine(*engine_, engine_->Get<host::RenderSystem>(), kW, kH);
  const desktop::RenderStats oneLamp = renderer.stats();
  lights[1]->intensity = 3;
  for (host::Light* light : lights) light->range = 40;
  engine_->Frame();
  renderer.DrawEngine(*engine_, engine_->Get<host::RenderSystem>(), kW, kH);
  EXPECT_GT(parts.drawCalls, renderer.stats().drawCalls) << "lamps reaching everywhere: the floor is one draw";
  EXPECT_LE(oneLamp.drawCalls, renderer.stats().drawCalls)
      << "one small lamp: the floor is one draw too (and the boxes' cube may share it)";
}

}  // namespace
