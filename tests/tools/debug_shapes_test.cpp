// Debug drawing's shapes, headless: a guard's sight rays (clear or blocked), its cone, hearing
// and overlap sphere as its settings switch them, and the outlines of colliders and triggers.
#include "host/devtools/debug_shapes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_radar.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/physics/box_collider.h"
#include "host/physics/sphere_collider.h"
#include "support/world.h"

namespace {

using Hollin::Vexar::Enemy::AIData;
using Hollin::Vexar::Enemy::EnemyRadar;

// A guard at the origin looking along +Z (eye 1 unit up), and a crate 6 units ahead.
struct GuardScene {
  // Declared first because the members below are built from it in this order, each parent before
  // its child. It is also destroyed last.
  host::testing::World world;
  host::GameObject& root = world.Create("Guard");
  AIData& settings = *root.AddComponent<AIData>();
  host::GameObject& body = world.Create("Body", &root);
  host::GameObject& eye = world.Create("EnemyRadar", &body);
  host::GameObject& crate = world.Create("Crate");
  host::DebugShapes shapes;

  GuardScene() {
    // Body and root stay where they were created, so the eye ends up level with the crate's centre
    // and its ray runs straight along z.
    eye.transform().SetLocalPosition({0, 1, 0});
    eye.AddComponent<EnemyRadar>();
    crate.transform().SetPosition({0, 1, 6});
    crate.AddComponent<host::BoxCollider>();
  }
  // The box is half a unit thick, so a wall at z = 3 has its near face at 3 - 0.25 = 2.75.
  host::GameObject& Wall(float z) {
    host::GameObject& wall = world.Create("Wall");
    wall.transform().SetPosition({0, 1, z});
    wall.AddComponent<host::BoxCollider>()->size = {6, 3, 0.5f};
    return wall;
  }
  // Each kind of shape has its own colour, so counting a colour counts the lines of that kind.
  int Lines(const host::Color& c) {
    return static_cast<int>(std::count_if(shapes.lines().begin(), shapes.lines().end(),
                                          [&](const host::DebugLine& l) { return l.color == c; }));
  }
  // A frame runs first, so the shapes are gathered after the engine has handled what the test just
  // added or moved.
  void Gather(unsigned layers) {
    world.Step();
    shapes.Gather(world.engine(), layers);
  }
};

TEST(DebugShapes, SightRaysAreClearToWhatTheyReachAndBlockedByWhatIsInTheWay) {
  GuardScene g;
  g.Gather(host::kDebugSight);
  EXPECT_EQ(g.shapes.clearRays(), 1);
  EXPECT_EQ(g.shapes.blockedRays(), 0);
  EXPECT_EQ(g.Lines(host::DebugShapes::kClear), 1);
  // A lower bound only, so the cone may be drawn with more or fewer segments.
  EXPECT_GT(g.Lines(host::DebugShapes::kCone), 8);

  // A wall between: the crate's ray stops at the wall (red); the wall's own ray is clear.
  g.Wall(3);
  // Each gather starts afresh: one clear ray was found before the wall and one is found now, and
  // the count is 1, not 2.
  g.Gather(host::kDebugSight);
  EXPECT_EQ(g.shapes.blockedRays(), 1);
  EXPECT_EQ(g.shapes.clearRays(), 1);
  const auto red = std::find_if(g.shapes.lines().begin(), g.shapes.lines().end(),
                                [](const host::DebugLine& l) { return l.color == host::DebugShapes::kBlocked; });
  // An ASSERT, because the next line reads through the iterator.
  ASSERT_NE(red, g.shapes.lines().end());
  EXPECT_NEAR(red->b.z, 2.75f, 0.05f);  // ends on the wall's near face
}

TEST(DebugShapes, OnlyWhatIsInsideTheConeAndInReachGetsARay) {
  GuardScene g;
  // As far away as before, so only the direction can rule it out.
  g.crate.transform().SetPosition({0, 1, -6});  // behind the guard
  g.Gather(host::kDebugSight);
  EXPECT_EQ(g.shapes.clearRays() + g.shapes.blockedRays(), 0);
  // The cone reaches 45 degrees to each side, and atan(7 / 6) is about 49.4.
  g.crate.transform().SetPosition({7, 1, 6});  // 49 degrees off the axis of a 90-degree cone
  g.Gather(host::kDebugSight);
  EXPECT_EQ(g.shapes.clearRays() + g.shapes.blockedRays(), 0);
  // Straight ahead again, so only the distance can rule it out.
  g.crate.transform().SetPosition({0, 1, 20});  // beyond the sight distance
  g.Gather(host::kDebugSight);
  EXPECT_EQ(g.shapes.clearRays() + g.shapes.blockedRays(), 0);
}

TEST(DebugShapes, EachGuardsSwitchesDecideWhatIsDrawn) {
  struct Case {
    const char* what;
    void (*set)(AIData&);
    unsigned layers;
    int cone, rays, hearing, overlap;  // -1: some, 0: none
  };
  const Case cases[] = {
      {"defaults", [](AIData&) {}, host::kDebugSight | host::kDebugHearing, -1, -1, -1, 0},
      {"no rays", [](AIData& a) { a.drawRays = false; }, host::kDebugSight, -1, 0, 0, 0},
      {"no cone", [](AIData& a) { a.drawVisionCone = false; }, host::kDebugSight, 0, -1, 0, 0},
      {"overlap sphere", [](AIData& a) { a.drawOverlapSphere = true; }, host::kDebugSight, -1, -1, 0, -1},
      {"no hearing radius", [](AIData& a) { a.drawHearingRadius = false; }, host::kDebugHearing, 0, 0, 0, 0},
      {"deaf guard", [](AIData& a) { a.canHear = false; }, host::kDebugHearing, 0, 0, 0, 0},
      {"hearing layer only", [](AIData&) {}, host::kDebugHearing, 0, 0, -1, 0},
  };
  for (const Case& c : cases) {
    // A new scene for each case keeps one case's switches out of the next.
    GuardScene g;
    c.set(g.settings);
    g.Gather(c.layers);
    auto check = [&](int want, const host::Color& colour, const char* kind) {
      const int n = g.Lines(colour);
      if (want < 0)
        EXPECT_GT(n, 0) << c.what << ": " << kind;
      else
        EXPECT_EQ(n, want) << c.what << ": " << kind;
    };
    check(c.cone, host::DebugShapes::kCone, "cone");
    // Nothing stands before the crate, so its ray is a clear one and this colour is enough to
    // count rays.
    check(c.rays, host::DebugShapes::kClear, "rays");
    check(c.hearing, host::DebugShapes::kHearing, "hearing");
    check(c.overlap, host::DebugShapes::kOverlap, "overlap sphere");
  }
}

TEST(DebugShapes, CollidersAreOutlinedAndTriggersStandOut) {
  GuardScene g;
  host::GameObject& zone = g.world.Create("Goal");
  zone.AddComponent<host::SphereCollider>()->isTrigger = true;
  host::GameObject& hidden = g.world.Create("Hidden");
  hidden.AddComponent<host::BoxCollider>();
  hidden.SetActive(false);
  g.Gather(host::kDebugColliders);
  EXPECT_EQ(g.Lines(host::DebugShapes::kCollider), 12);  // the crate's box; the inactive one is not drawn
  // The trigger sphere's 72 lines have their own colour and do not add to the box's 12 edges
  // above.
  EXPECT_EQ(g.Lines(host::DebugShapes::kTrigger), 3 * 24);
  EXPECT_EQ(g.Lines(host::DebugShapes::kCone), 0);  // other layers stay off

  unsigned layers = 0;
  std::string error;
  EXPECT_TRUE(host::DebugShapes::ParseLayers({"sight", "nav"}, layers, error));
  EXPECT_EQ(layers, host::kDebugSight | host::kDebugNav);
  // One unknown name fails the parse, and the error quotes it.
  EXPECT_FALSE(host::DebugShapes::ParseLayers({"sound"}, layers, error));
  EXPECT_NE(error.find("'sound'"), std::string::npos);
}

}  // namespace
