// What the renderer leaves out to save work without changing the picture, and what the
// lowest quality level gives up: the shadow map drawn only where the view can look it up,
// objects wholly inside the fog not drawn, and one mip level read and no detail maps laid on at
// the lowest level; and the
// view drawn at a lowered resolution (dynamic resolution) still covering the whole screen; round
// shapes small on screen drawn from their low-detail meshes; copies of an object drawn as
// instances of one draw, each with its own lamp when lit by one.
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "desktop/mesh_library.h"
#include "desktop/scene_renderer.h"
#include "desktop/screenshot.h"
#include "desktop/shadow_map.h"
#include "host/core/game_object.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/quality_settings.h"
#include "host/render/render_settings.h"
#include "host/render/render_system.h"
#include "render_fixture.h"

namespace {

using desktop_test::kH;
using desktop_test::kW;

// The camera hangs 9.5 units over (100, 0.5, 100), looking straight down.
const host::Vector3 kCentre{100, 0.5f, 100};

class QualityCosts : public desktop_test::RenderFixtureTest {
 protected:
  void SetUp() override {
    RenderFixtureTest::SetUp();
    if (HasFatalFailure()) return;
    grey_ = MakeMaterial("Standard", {0.8f, 0.8f, 0.8f, 1});
    LookDownFrom({kCentre.x, kCentre.y + 9.5f, kCentre.z});
    std::string error;
    ASSERT_TRUE(renderer_.Create(runtime_.window().es(), error)) << error;
  }
  void TearDown() override { host::QualitySettings::SetQualityLevel(host::QualitySettings::kDefaultLevel); }

  host::GameObject& Add(const char* name, const host::Vector3& at, const host::Vector3& size) {
    return AddCube(name, at, size, grey_.get());
  }
  const desktop::RenderStats& Draw() {
    engine_->Frame();
    renderer_.DrawEngine(*engine_, engine_->Get<host::RenderSystem>(), kW, kH);
    return renderer_.stats();
  }

  // 40 cubes of one material, turned, stretched and some mirrored (more than one instanced draw
  // takes), 1.8 apart.
  std::vector<host::GameObject*> AddCubes() {
    std::vector<host::GameObject*> cubes;
    for (int i = 0; i < 40; ++i) {
      const float x = kCentre.x - 6.3f + (i % 8) * 1.8f, z = kCentre.z - 3.6f + (i / 8) * 1.8f;
      host::GameObject& cube = Add("Copy", {x, kCentre.y, z}, {i % 5 == 0 ? -0.9f : 0.9f, 0.5f + 0.1f * (i % 4), 0.6f});
      cube.transform().SetRotation(host::Quaternion::Euler(10.0f * (i % 7), 25.0f * i, 5.0f * (i % 3)));
      cubes.push_back(&cube);
    }
    return cubes;
  }
  // The cubes drawn as copies of one material, then each with a material of its own: the same
  // picture, and at least `fewerDraws` draws fewer as copies.
  void ExpectCopiesDrawnAsWhenAlone(const std::vector<host::GameObject*>& cubes, int fewerDraws) {
    const desktop::RenderStats shared = Draw();
    const desktop::Image copies = desktop::ReadFramebuffer(kW, kH);
    std::vector<std::unique_ptr<host::Material>> own;
    for (host::GameObject* cube : cubes) {
      own.push_back(MakeMaterial("Standard", {0.8f, 0.8f, 0.8f, 1}));
      cube->GetComponent<host::MeshRenderer>()->SetSharedMaterials(std::vector<host::Material*>{own.back().get()});
    }
    const desktop::RenderStats alone = Draw();
    const desktop::Image separate = desktop::ReadFramebuffer(kW, kH);
    EXPECT_EQ(shared.triangles, alone.triangles);
    EXPECT_LE(shared.drawCalls + fewerDraws, alone.drawCalls) << "40 copies in a few draws";
    int covered = 0, differ = 0;
    for (size_t i = 0; i < copies.rgba.size(); i += 4) {
      int d = 0;
      for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(copies.rgba[i + c] - separate.rgba[i + c]));
      differ += d > 2;
      covered += copies.rgba[i] + copies.rgba[i + 1] + copies.rgba[i + 2] > 60;
    }
    EXPECT_GT(covered, kW * kH / 10) << "the cubes are in view and lit";
    EXPECT_EQ(differ, 0) << "the same picture: each copy placed, lit and wound as when drawn alone";
  }

  std::unique_ptr<host::Material> grey_;
  desktop::SceneRenderer renderer_;
};

TEST(ShadowFootprint, HoldsTheViewSliceAndLessThanTheMap) {
  // A 60 degree view 50 units deep, looking level along +Z, the sun 50 degrees down.
  const glm::mat4 inv = glm::inverse(glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 50.0f) *
                                     glm::lookAt(glm::vec3(3, 2, -7), glm::vec3(3, 2, 0), glm::vec3(0, 1, 0)));
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 p = inv * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    corners[i] = glm::vec3(p) / p.w;
  }
  const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, -std::tan(glm::radians(50.0f)), 1));
  const int size = 1024;
  const glm::mat4 light = desktop::ShadowMap::Fit(corners, sun, size);
  const glm::ivec4 f = desktop::ShadowMap::Footprint(corners, light, size);
  EXPECT_GE(f.x, 0);
  EXPECT_GE(f.y, 0);
  EXPECT_LE(f.x + f.z, size);
  EXPECT_LE(f.y + f.w, size);
  EXPECT_LT(static_cast<long>(f.z) * f.w, static_cast<long>(size) * size * 3 / 4)
      << "the view covers less than the map";
  // Every point of the slice, with the lookup's few texels of reach, falls inside.
  for (int i = 0; i < 64; ++i) {
    const glm::vec3 a = corners[i % 8], b = corners[(i * 5 + 3) % 8];
    const glm::vec3 p = glm::mix(a, b, (i % 7) / 6.0f);
    const glm::vec2 texel = (glm::vec2(light * glm::vec4(p, 1)) * 0.5f + 0.5f) * static_cast<float>(size);
    EXPECT_GE(texel.x, f.x + 2.0f);
    EXPECT_GE(texel.y, f.y + 2.0f);
    EXPECT_LE(texel.x, f.x + f.z - 2.0f);
    EXPECT_LE(texel.y, f.y + f.w - 2.0f);
  }
}

TEST_F(QualityCosts, ObjectsWhollyInTheFogAreNotDrawn) {
  // The fixture's linear fog ends at 60 units: a box 76 units off is fog colour throughout,
  // one 42 units off is not.
  host::GameObject& box = Add("FarBox", {kCentre.x + 30, -60, kCentre.z}, {2, 2, 2});
  const int fogged = Draw().drawCalls;
  box.transform().SetPosition({kCentre.x + 15, -30, kCentre.z});
  EXPECT_EQ(Draw().drawCalls, fogged + 1) << "inside the fog's end it is drawn";
  box.transform().SetPosition({kCentre.x + 30, -60, kCentre.z});
  host::RenderSettings::SetFog(false);
  EXPECT_EQ(Draw().drawCalls, fogged + 1) << "without fog nothing hides it";
}

TEST_F(QualityCosts, TheLowestLevelReadsOneMipLevel) {
  const unsigned texture =
      renderer_.textureCache().Find("ground_detail", engine_->Get<host::RenderSystem>().textures());
  ASSERT_NE(texture, renderer_.textureCache().white());
  auto minFilter = [&](int level) {
    host::QualitySettings::SetQualityLevel(level);
    Draw();
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    return filter;
  };
  EXPECT_EQ(minFilter(0), GL_LINEAR_MIPMAP_NEAREST);
  EXPECT_EQ(minFilter(2), GL_LINEAR_MIPMAP_LINEAR);
  EXPECT_EQ(minFilter(0), GL_LINEAR_MIPMAP_NEAREST) << "and back";
}

TEST_F(QualityCosts, TheLowestLevelLaysNoDetailMaps) {
  // A floor with the ground's detail map under the camera: grained at the default level, one
  // even colour at the lowest.
  auto ground = MakeMaterial("Standard", {0.6f, 0.6f, 0.6f, 1});
  ground->SetTexture("_DetailMap", "ground_detail");
  ground->SetFloat("_DetailScale", 2);
  AddCube("Floor", {kCentre.x, kCentre.y - 1, kCentre.z}, {200, 1, 200}, ground.get());
  auto spread = [&](int level) {
    host::QualitySettings::SetQualityLevel(level);
    Draw();
    const desktop::Image picture = desktop::ReadFramebuffer(kW, kH);
    int low = 255 * 3, high = 0;
    for (int y = kH / 2 - 40; y < kH / 2 + 40; y += 4)
      for (int x = kW / 2 - 40; x < kW / 2 + 40; x += 4) {
        uint8_t p[4];
        picture.At(x, y, p);
        low = std::min(low, p[0] + p[1] + p[2]);
        high = std::max(high, p[0] + p[1] + p[2]);
      }
    return high - low;
  };
  const int grained = spread(2), even = spread(0);
  EXPECT_GT(grained, 60) << "the detail map's grain";
  EXPECT_LT(even, 12) << "an even floor, but for the light's slow fall-off";
}

TEST_F(QualityCosts, ShapesSmallOnScreenAreDrawnFromTheirLowDetailMeshes) {
  // A figure's ball-shaped part (a head, a hand) 0.2 units across: round near the camera, from
  // its low mesh at a few pixels, from its tiny one further off. A plain cube has no other.
  host::GameObject& ball = Add("Head", {kCentre.x, kCentre.y + 7, kCentre.z}, {0.2f, 0.2f, 0.2f});
  auto triangles = [](const char* mesh) {
    return static_cast<int>(desktop::MeshLibrary::Build(mesh).indices.size() / 3);
  };
  auto drawnAt = [&](const char* mesh, float below) {
    ball.GetComponent<host::MeshRenderer>()->mesh = mesh;
    ball.transform().SetPosition({kCentre.x, kCentre.y - below, kCentre.z});
    return Draw().triangles;
  };
  // 25 pixels of radius 2.5 units off, 5 at 12 units, 1.6 at 39.5.
  const int near = drawnAt("Ball", -7), far = drawnAt("Ball", 2.5f), farther = drawnAt("Ball", 30);
  EXPECT_EQ(near - far, triangles("Ball") - triangles("Ball.low"));
  EXPECT_EQ(far - farther, triangles("Ball.low") - triangles("Ball.tiny"));
  EXPECT_EQ(drawnAt("Cube", -7), drawnAt("Cube", 30));
}

TEST_F(QualityCosts, ALoweredRenderScaleStillFillsTheScreen) {
  // A floor under the whole view; its picture at full resolution, then at scales that shrink
  // and grow the view inside buffers kept at their largest size.
  Add("Floor", {kCentre.x, kCentre.y - 1, kCentre.z}, {200, 1, 200});
  auto corners = [&](float scale) {
    renderer_.SetRenderScale(scale);
    Draw();
    EXPECT_FLOAT_EQ(renderer_.stats().renderScale, scale);
    const desktop::Image picture = desktop::ReadFramebuffer(kW, kH);
    std::vector<int> out;
    for (const auto& [x, y] : {std::pair{2, 2}, {kW - 3, 2}, {2, kH - 3}, {kW - 3, kH - 3}, {kW / 2, kH / 2}}) {
      uint8_t p[4];
      picture.At(x, y, p);
      out.push_back(p[0] + p[1] + p[2]);
    }
    return out;
  };
  const std::vector<int> full = corners(1.0f);
  ASSERT_GT(full[0], 60) << "the floor is lit";
  for (float scale : {0.85f, 0.6f, 0.75f, 0.85f}) {
    const std::vector<int> lowered = corners(scale);
    for (size_t i = 0; i < full.size(); ++i)
      EXPECT_NEAR(lowered[i], full[i], 24) << "scale " << scale << ", point " << i << ": the floor, not a gap";
  }
}

TEST_F(QualityCosts, CopiesOfAnObjectAreInstancesOfOneDrawWithTheSamePicture) {
  // Drawn first as copies of one object and then each with a material of its own.
  ExpectCopiesDrawnAsWhenAlone(AddCubes(), 36);
}

TEST_F(QualityCosts, CopiesUnderDifferentLampsShareADrawAndKeepTheirOwnLight) {
  // Four point lamps and two spots, each over a copy of its own and reaching no other: every
  // copy lit by one light or none is in the draw of its winding and kind of light.
  std::vector<host::GameObject*> cubes = AddCubes();
  std::vector<host::Light*> lamps;
  for (int i : {1, 2, 3, 4, 6, 7}) {
    host::GameObject& go = engine_->CreateGameObject("Lamp", engine_->activeScene());
    const host::Vector3 at = cubes[static_cast<size_t>(i)]->transform().position();
    go.transform().SetPosition({at.x, at.y + 1.0f, at.z});
    go.transform().SetRotation(host::Quaternion::Euler(90, 0, 0));
    host::Light* light = go.AddComponent<host::Light>();
    light->type = i < 6 ? host::LightType::Point : host::LightType::Spot;
    light->spotAngle = 70;
    light->range = 1.2f;
    light->intensity = 2.0f + 0.5f * i;
    light->color = {1.0f, 0.4f + 0.1f * i, 0.3f, 1};
    lamps.push_back(light);
  }
  Draw();
  const desktop::Image lit = desktop::ReadFramebuffer(kW, kH);
  for (host::Light* lamp : lamps) lamp->SetEnabled(false);
  Draw();
  const desktop::Image unlit = desktop::ReadFramebuffer(kW, kH);
  for (host::Light* lamp : lamps) lamp->SetEnabled(true);
  int brighter = 0;
  for (size_t i = 0; i < lit.rgba.size(); i += 4) brighter += lit.rgba[i] > unlit.rgba[i] + 20;
  EXPECT_GT(brighter, 500) << "the lamps light their cubes";
  // Unlit and point-lit together (a dark light for the unlit), mirrored, spot-lit: three draws
  // for the 40.
  ExpectCopiesDrawnAsWhenAlone(cubes, 37);
}

}  // namespace
