// The character mover: sliding along walls, steps, slopes and grounding.
#include <cmath>
#include <optional>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using host::Vector3;

class ControllerTest : public PhysicsTest {
 protected:
  ControllerTest() {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    player = &world.Create("Player");
    player->transform().SetPosition({0, 1.01f, 0});  // capsule of height 2 standing on y = 0
    cc = &world.Add<host::CharacterController>(*player);
    Listen(*player);
  }
  host::GameObject* player;
  host::CharacterController* cc;
};

TEST_F(ControllerTest, SlidesAlongAWallInsteadOfStoppingOrPassing) {
  host::GameObject& wall = Box("Wall", {0, 1, 3}, {20, 2, 1});  // face at z = 2.5
  Listen(wall);
  for (int i = 0; i < 40; ++i) {
    cc->Move(Vector3(0.1f, 0, 0.1f));  // diagonally into the wall
    world.Step();
  }
  Vector3 p = player->transform().position();
  EXPECT_LE(p.z, 2.0f + 1e-3f);  // radius 0.5 from the face, never through
  EXPECT_GT(p.z, 1.9f);          // pressed against it
  EXPECT_GT(p.x, 3.5f);          // kept going along it
  EXPECT_NEAR(p.y, 1.01f, 0.05f);
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_TRUE(cc->collisionFlags() & host::CollidedSides);
  EXPECT_EQ(Count("Player.CollisionEnter(Wall)"), 1);
  EXPECT_EQ(Count("Wall.CollisionEnter(Player)"), 1);
}

struct StepCase {
  const char* name;
  float obstacleHeight;
  bool climbs;
};

class Steps : public ControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Steps, StepsOverLowObstaclesOnly) {
  const StepCase& c = GetParam();
  Box("Obstacle", {0, c.obstacleHeight * 0.5f, 6}, {4, c.obstacleHeight, 8});  // from z = 2 on
  for (int i = 0; i < 60; ++i) cc->Move({0, -0.1f, 0.1f});
  Vector3 p = player->transform().position();
  if (c.climbs) {
    EXPECT_GT(p.z, 2.5f) << c.name;
    EXPECT_NEAR(p.y, 1.0f + c.obstacleHeight, 0.05f) << c.name;
  } else {
    EXPECT_LT(p.z, 1.6f) << c.name;
    EXPECT_NEAR(p.y, 1.0f, 0.05f) << c.name;
  }
  EXPECT_TRUE(cc->isGrounded()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Obstacles, Steps,
                         ::testing::Values(StepCase{"kerb", 0.2f, true}, StepCase{"crate", 0.6f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, FallsWhenOffTheGroundAndLandsGrounded) {
  cc->Move({0, 0.5f, 0});
  EXPECT_FALSE(cc->isGrounded());
  for (int i = 0; i < 20; ++i) cc->Move({0, -0.1f, 0});
  EXPECT_TRUE(cc->isGrounded());
  EXPECT_NEAR(player->transform().position().y, 1.0f, 0.05f);
}

struct SkinCase {
  const char* name;
  std::optional<float> skinWidth;  // none: the default
  float gap;                       // kept from the wall and the ground, units
};

class Skins : public ControllerTest, public ::testing::WithParamInterface<SkinCase> {};

// Moves longer than the skin: the capsule comes to rest a skin's width from what it meets.
TEST_P(Skins, KeepsItsSkinWidthFromWallsAndGround) {
  const SkinCase& c = GetParam();
  if (c.skinWidth) cc->skinWidth = *c.skinWidth;
  Box("Wall", {0, 1, 3}, {20, 2, 1});              // face at z = 2.5
  player->transform().SetPosition({0, 2.01f, 0});  // its foot a unit above the ground
  for (int i = 0; i < 3; ++i) cc->Move({0, -0.7f, 0});
  EXPECT_NEAR(player->transform().position().y - 1.0f, c.gap, 2e-3f) << c.name;
  for (int i = 0; i < 4; ++i) cc->Move({0, 0, 0.7f});
  const Vector3 p = player->transform().position();
  EXPECT_NEAR(2.5f - (p.z + cc->radius), c.gap, 2e-3f) << c.name;
  EXPECT_NEAR(p.y - 1.0f, c.gap, 2e-3f) << c.name;  // the capsule's foot above y = 0
  EXPECT_TRUE(cc->isGrounded()) << c.name;
  EXPECT_TRUE(cc->collisionFlags() & host::CollidedSides) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Widths, Skins,
                         ::testing::Values(SkinCase{"default", std::nullopt, 0.01f}, SkinCase{"wide", 0.05f, 0.05f},
                                           SkinCase{"wider", 0.2f, 0.2f},
                                           SkinCase{"not_a_number", std::nanf(""), 0.01f},
                                           SkinCase{"past_the_radius", 3.0f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, TriggersLetItThrough) {
  Box("Goal", {0, 1, 3}, {4, 2, 1}, true);
  Listen(*world.engine().scenes().back()->roots().back());
  for (int i = 0; i < 60; ++i) {
    cc->Move({0, 0, 0.1f});
    world.Step();
  }
  EXPECT_GT(player->transform().position().z, 5.0f);
  EXPECT_EQ(Count("Player.TriggerEnter(Goal)"), 1);
  EXPECT_EQ(Count("Player.TriggerExit(Goal)"), 1);
}

}  // namespace
}  // namespace physics_test
