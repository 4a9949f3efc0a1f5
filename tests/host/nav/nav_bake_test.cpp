// The navmesh bake on hostile level geometry: degenerate, huge or far-away colliders are
// reported and left out, and the bake never hands Recast a grid it cannot take.
#include <gtest/gtest.h>

#include <limits>

#include "host/nav/nav_mesh_builder.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/sphere_collider.h"
#include "host/testing/world.h"

namespace {

using host::Vector3;

// One row of the table: a box with its position, size and scale, and the part of the warning that
// gives the reason. The text in what also becomes the test's name.
struct BadBox {
  const char* what;
  Vector3 at, size, scale;
  const char* fragment;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of BadBox;
// without it a failing row would be printed as raw bytes.
void PrintTo(const BadBox& c, std::ostream* os) { *os << c.what; }

class NavBakeBadBoxes : public ::testing::TestWithParam<BadBox> {};

TEST_P(NavBakeBadBoxes, AreLeftOutAndReportedWhileTheRestBakes) {
  const BadBox& c = GetParam();
  host::testing::World world;
  host::GameObject& bad = world.Create("Bad");
  bad.transform().SetPosition(c.at);
  bad.transform().SetLocalScale(c.scale);
  world.Add<host::BoxCollider>(bad).size = c.size;
  auto& nav = world.engine().Get<host::Navigation>();

  // Alone: nothing to bake, and no crash.
  nav.Bake(world.scene());
  // The warning has to name both the object and the collider type, so that a level's author can
  // find the box.
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Warning, "Bad: BoxCollider")) << c.what;
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Warning, c.fragment)) << c.what;

  // With a sound floor, the floor still bakes.
  host::GameObject& floor = world.Create("Floor");
  // Centred at -0.5 with a height of 1, the floor has its top at y = 0. The bad box stays in the
  // scene, so this second bake must skip it and still succeed.
  floor.transform().SetPosition({0, -0.5f, 0});
  world.Add<host::BoxCollider>(floor).size = {20, 1, 20};
  EXPECT_TRUE(nav.Bake(world.scene())) << c.what;
  EXPECT_TRUE(nav.hasMesh()) << c.what;
}

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The rows reach the refusal by different fields: "far away" is a sound 2-unit box at a bad
// position, and "flattened by scale" has a good size that a zero scale on z makes flat.
INSTANTIATE_TEST_SUITE_P(
    Table, NavBakeBadBoxes,
    ::testing::Values(BadBox{"zero depth", {0, 0, 0}, {80, 1, 0}, {1, 1, 1}, "is zero, negative or not finite"},
                      BadBox{"negative", {0, 0, 0}, {-2, 1, 2}, {1, 1, 1}, "is zero, negative or not finite"},
                      BadBox{"nan", {0, 0, 0}, {kNaN, 1, 2}, {1, 1, 1}, "not finite"},
                      BadBox{"infinite", {0, 0, 0}, {kInf, 1, 2}, {1, 1, 1}, "not finite"},
                      BadBox{"huge", {0, 0, 0}, {1e9f, 1, 1e9f}, {1, 1, 1}, "outside the world bound"},
                      BadBox{"far away", {1e7f, 0, 0}, {2, 2, 2}, {1, 1, 1}, "outside the world bound"},
                      BadBox{"flattened by scale", {0, 0, 0}, {2, 2, 2}, {1, 1, 0}, "scale"}),
    [](const ::testing::TestParamInfo<BadBox>& info) {
      // gtest accepts only letters, digits and underscores in a test name, so "zero depth" becomes
      // "zero_depth". Names must also stay distinct after this replacement. The cast matters
      // because isalnum is undefined for negative char values.
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(NavBake, DegenerateTrianglesNeverReachRecastAsABadGrid) {
  host::NavMeshBuildSettings settings;
  std::vector<unsigned char> data;
  std::string error;
  // All on one line along x: a grid of zero depth.
  std::vector<float> line = {0, 0, 0, 5, 0, 0, 10, 0, 0};
  // Vertices are flat x, y, z triples, so nine floats make three points. Geometry without area is
  // a success with no data, not an error: a caller has to check data for emptiness as well as the
  // result.
  EXPECT_TRUE(host::BuildNavMeshData(line, {0, 1, 2}, settings, data, error)) << error;
  EXPECT_TRUE(data.empty());
  // One point repeated.
  std::vector<float> point = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  EXPECT_TRUE(host::BuildNavMeshData(point, {0, 1, 2}, settings, data, error)) << error;
  // Far apart corners: too many cells, refused with a reason.
  std::vector<float> wide = {-90000, 0, -90000, 90000, 0, -90000, 0, 0, 90000};
  // The corners lie within the world bound but span 180000 units each way, so it is the cell count
  // that refuses them, with a message of its own.
  EXPECT_FALSE(host::BuildNavMeshData(wide, {0, 1, 2}, settings, data, error));
  EXPECT_NE(error.find("too large"), std::string::npos) << error;
  // Outside the bound or not finite, and a triangle naming a missing vertex.
  std::vector<float> far = {0, 0, 0, 1e7f, 0, 0, 0, 0, 1};
  EXPECT_FALSE(host::BuildNavMeshData(far, {0, 1, 2}, settings, data, error));
  std::vector<float> nan = {0, 0, 0, kNaN, 0, 0, 0, 0, 1};
  EXPECT_FALSE(host::BuildNavMeshData(nan, {0, 1, 2}, settings, data, error));
  std::vector<float> ok = {0, 0, 0, 1, 0, 0, 0, 0, 1};
  // Three vertices allow the indices 0 to 2; 7 must be caught before it is used to read a
  // position.
  EXPECT_FALSE(host::BuildNavMeshData(ok, {0, 1, 7}, settings, data, error));
  EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

TEST(NavBake, FarMeshVerticesAndBadSpheresAreReported) {
  host::testing::World world;
  host::GameObject& m = world.Create("Ramp");
  auto& mesh = world.Add<host::MeshCollider>(m);
  // Two corners are near the origin and one is at z = 2000000; a single vertex outside the bound
  // is enough to rule out the whole mesh.
  mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 2e6f}};
  mesh.triangles = {0, 1, 2};
  host::GameObject& s = world.Create("Ball");
  world.Add<host::SphereCollider>(s).radius = 0;
  // The check can be asked directly and returns the reason as text. Bake reports the same
  // colliders in the log, with the object's name and the collider type in front.
  EXPECT_NE(host::NavColliderProblem(mesh).find("outside the world bound"), std::string::npos);
  EXPECT_NE(host::NavColliderProblem(*s.GetComponent<host::SphereCollider>()).find("zero"), std::string::npos);
  world.engine().Get<host::Navigation>().Bake(world.scene());
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Warning, "Ramp: MeshCollider"));
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Warning, "Ball: SphereCollider"));
}

}  // namespace
