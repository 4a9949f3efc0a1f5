// Navigation on the real Recast bake and Detour crowd.
#include "host/nav/navigation.h"

#include <gtest/gtest.h>

#include "host/nav/nav_mesh_agent.h"
#include "host/physics/box_collider.h"
#include "support/case_name.h"
#include "support/world.h"

namespace {

using host::NavMeshAgent;
using host::Vector3;

class NavTest : public ::testing::Test {
 protected:
  NavTest() {
    // A 20 x 20 floor with its top at y = 0, split by a wall along x = 0 with a gap at z > 6.
    Box("Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box("Wall", {0, 1, -2}, {0.5f, 2, 16});  // z from -10 to 6
  }
  host::GameObject& Box(const std::string& name, Vector3 at, Vector3 size) {
    host::GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    world.Add<host::BoxCollider>(go).size = size;
    return go;
  }
  NavMeshAgent& Agent(const std::string& name, Vector3 at) {
    host::GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    return world.Add<NavMeshAgent>(go);
  }
  host::Navigation& nav() { return world.engine().Get<host::Navigation>(); }
  // Frames until the agent's path is settled and it has stopped, or the frame budget runs out.
  int RunUntilStopped(NavMeshAgent& a, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      world.Step();
      if (!a.pathPending() && a.hasPath() && a.velocity().magnitude() < 1e-3f &&
          a.remainingDistance() <= std::max(a.stoppingDistance, 0.05f))
        return i;
    }
    return maxFrames;
  }

  host::testing::World world;
};

TEST_F(NavTest, AgentWalksAroundTheWallToADestinationBehindIt) {
  ASSERT_TRUE(nav().Bake(world.scene()));
  NavMeshAgent& a = Agent("Walker", {-4, 0, -4});
  a.speed = 6;
  a.acceleration = 20;
  ASSERT_TRUE(a.SetDestination({4, 0, -4}));
  world.Step();
  ASSERT_FALSE(a.pathPending());
  // Straight through the wall would be 8; around its end it is well over 20.
  EXPECT_GT(a.remainingDistance(), 20.0f);
  bool crossedThroughWall = false;
  float lastX = a.transform().position().x;
  for (int i = 0; i < 1200 && (a.remainingDistance() > 0.05f || a.velocity().magnitude() > 1e-3f); ++i) {
    world.Step();
    Vector3 p = a.transform().position();
    if ((lastX < 0) != (p.x < 0) && p.z < 6.0f) crossedThroughWall = true;
    lastX = p.x;
  }
  EXPECT_FALSE(crossedThroughWall);
  EXPECT_LT(Vector3::Distance(a.transform().position(), {4, 0, -4}), 0.3f);
  // It faced where it walked: last leg runs from the gap (z > 6) back down towards z = -4.
  EXPECT_LT(a.transform().forward().z, -0.5f);
}

TEST_F(NavTest, PathPendingAndRemainingDistanceFollowTheRequest) {
  nav().Bake(world.scene());
  NavMeshAgent& a = Agent("Walker", {-4, 0, 0});
  world.Step();
  EXPECT_FALSE(a.hasPath());
  EXPECT_FALSE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), 0.0f);  // no path yet
  a.SetDestination({-4, 0, 8});
  EXPECT_TRUE(a.pathPending());  // asked, not yet planned
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  world.Step();
  EXPECT_FALSE(a.pathPending());
  EXPECT_TRUE(a.hasPath());
  EXPECT_NEAR(a.remainingDistance(), 8.0f, 0.3f);
  float before = a.remainingDistance();
  world.Step(30);
  EXPECT_LT(a.remainingDistance(), before - 1.0f);  // shrinks as it walks
  RunUntilStopped(a);
  EXPECT_LT(a.remainingDistance(), 0.05f);
  EXPECT_NEAR(a.destination().z, 8.0f, 0.05f);
  a.ResetPath();
  EXPECT_FALSE(a.hasPath());
  EXPECT_EQ(a.remainingDistance(), 0.0f);
}

// A new destination for an agent that walks a path: until the new path is ready the agent keeps
// the old one, reports it as pending and reports the old path's remaining distance, also when the
// destination is set again every frame and requests wait for their turn.
TEST_F(NavTest, NewDestinationKeepsTheOldPathUntilTheNewOneIsReady) {
  nav().Bake(world.scene());
  nav().maxPathRequestsPerFrame = 1;
  NavMeshAgent& a = Agent("Chaser", {-4, 0, -8});
  NavMeshAgent& other = Agent("Other", {-8, 0, -8});
  world.Step();
  a.SetDestination({-4, 0, 8});
  world.Step();
  ASSERT_TRUE(a.hasPath());
  const float old = a.remainingDistance();
  ASSERT_NEAR(old, 16.0f, 0.3f);
  // Behind the wall: the new path runs round its end, well over 20 units.
  other.SetDestination({-8, 0, 8});  // takes this frame's only request
  a.SetDestination({4, 0, -8});
  EXPECT_TRUE(a.pathPending());
  EXPECT_EQ(a.remainingDistance(), old);
  world.Step();  // the other agent's request was served first
  EXPECT_TRUE(a.pathPending());
  EXPECT_GT(a.remainingDistance(), 0.0f);
  EXPECT_LE(a.remainingDistance(), old);
  // Set every frame, as a chaser does: the distance never drops to 0 and the long path shows.
  float longest = 0;
  for (int i = 0; i < 20; ++i) {
    a.SetDestination({4, 0, -8});
    EXPECT_GT(a.remainingDistance(), 1.0f) << "frame " << i;
    world.Step();
    longest = std::max(longest, a.remainingDistance());
  }
  EXPECT_GT(longest, 20.0f);
  // Without a path before the request there is nothing to report.
  NavMeshAgent& fresh = Agent("Fresh", {-6, 0, 0});
  world.Step();
  fresh.SetDestination({-6, 0, 8});
  EXPECT_TRUE(fresh.pathPending());
  EXPECT_EQ(fresh.remainingDistance(), 0.0f);
}

struct StopCase {
  float stoppingDistance;
  bool autoBraking;
};

class Stopping : public NavTest, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Stopping, StopsAtTheStoppingDistanceAlongThePath) {
  nav().Bake(world.scene());
  NavMeshAgent& a = Agent("Walker", {-5, 0, -8});
  a.stoppingDistance = GetParam().stoppingDistance;
  a.autoBraking = GetParam().autoBraking;
  a.SetDestination({-5, 0, 8});
  float closest = 1e9f;
  for (int i = 0; i < 600; ++i) {
    world.Step();
    closest = std::min(closest, Vector3::Distance(a.transform().position(), {-5, 0, 8}));
  }
  float stop = GetParam().stoppingDistance;
  EXPECT_LE(a.remainingDistance(), stop + 0.05f);
  // Braking ahead stops at the distance; without it the agent brakes on arrival and runs on
  // by about v²/2a (0.77 units at 3.5 units/s and 8 units/s²).
  float slack = GetParam().autoBraking ? 0.3f : a.speed * a.speed / (2 * a.acceleration) + 0.3f;
  EXPECT_GT(closest, stop - slack) << "ran on past the stopping distance";
  EXPECT_LT(a.velocity().magnitude(), 0.05f);
  EXPECT_TRUE(a.hasPath());
}

INSTANTIATE_TEST_SUITE_P(Distances, Stopping,
                         ::testing::Values(StopCase{0.0f, true}, StopCase{1.0f, false}, StopCase{3.0f, true},
                                           StopCase{5.0f, false}),
                         [](const auto& info) {
                           return test_support::CaseName("Stop", info.param.stoppingDistance,
                                                         info.param.autoBraking ? "AutoBraking" : "NoBraking");
                         });

TEST_F(NavTest, IsStoppedHoldsTheAgentAndKeepsItsPath) {
  nav().Bake(world.scene());
  NavMeshAgent& a = Agent("Walker", {-5, 0, -8});
  a.SetDestination({-5, 0, 8});
  world.Step(20);
  a.isStopped = true;
  world.Step(60);
  Vector3 held = a.transform().position();
  world.Step(30);
  EXPECT_LT(Vector3::Distance(a.transform().position(), held), 0.01f);
  EXPECT_TRUE(a.hasPath());
  a.isStopped = false;
  world.Step(30);
  EXPECT_GT(Vector3::Distance(a.transform().position(), held), 0.5f);
}

TEST_F(NavTest, AgentOffTheMeshWarnsOnceNamingItsObjectAndStaysStill) {
  nav().Bake(world.scene());
  NavMeshAgent& a = Agent("Floater", {0, 30, 0});
  EXPECT_FALSE(a.SetDestination({-5, 0, 0}));
  world.Step(10);
  EXPECT_EQ(world.log().Count("NavMeshAgent on \"Floater\""), 1u);
  EXPECT_FALSE(a.isOnNavMesh());
  EXPECT_EQ(a.transform().position(), Vector3(0, 30, 0));
  EXPECT_EQ(a.remainingDistance(), 0.0f);
  // Put on the mesh by hand, it joins.
  a.transform().SetPosition({-5, 0, 0});
  world.Step();
  EXPECT_TRUE(a.isOnNavMesh());
}

TEST_F(NavTest, DestinationOffTheMeshGoesToTheNearestPointOnIt) {
  nav().Bake(world.scene());
  NavMeshAgent& a = Agent("Walker", {-5, 0, 0});
  a.SetDestination({-30, 0, 0});  // beyond the floor's edge at x = -10
  world.Step();
  EXPECT_TRUE(a.hasPath());
  EXPECT_GT(a.destination().x, -10.0f);
  EXPECT_LT(a.destination().x, -9.0f);
  RunUntilStopped(a);
  EXPECT_LT(a.transform().position().x, -9.0f);
}

TEST_F(NavTest, BakesAreCachedByGeometryAndSceneLiveBakes) {
  ASSERT_TRUE(nav().Bake(world.scene()));
  int bakes = nav().bakeCount();
  ASSERT_TRUE(nav().Bake(world.scene()));
  EXPECT_EQ(nav().bakeCount(), bakes);
  // A scene with the same geometry loaded later takes the cached mesh.
  host::Engine& e = world.engine();
  nav().Clear();
  host::Scene& level = e.CreateScene("Level");
  for (auto [name, at, size] : {std::tuple{"Floor", Vector3(0, -0.5f, 0), Vector3(20, 1, 20)},
                                std::tuple{"Wall", Vector3(0, 1, -2), Vector3(0.5f, 2, 16)}}) {
    host::GameObject& go = e.CreateObjectIn(level, name, nullptr);
    go.transform().SetPosition(at);
    go.AddComponent<host::BoxCollider>()->size = size;
  }
  e.MakeLive(level);
  EXPECT_TRUE(nav().hasMesh());
  EXPECT_EQ(nav().bakeCount(), bakes);
  EXPECT_GE(nav().cacheHits(), 1);
  e.UnloadScene(level);
  EXPECT_FALSE(nav().hasMesh());
  // Different geometry bakes anew.
  Box("Crate", {5, 0.5f, 5}, {1, 1, 1});
  ASSERT_TRUE(nav().Bake(world.scene()));
  EXPECT_EQ(nav().bakeCount(), bakes + 1);
}

TEST_F(NavTest, AgentsOwnCollidersAndTriggersAreNotBakedAsObstacles) {
  host::GameObject& zone = Box("Zone", {-5, 1, 0}, {4, 2, 4});
  zone.GetComponent<host::BoxCollider>()->isTrigger = true;
  NavMeshAgent& a = Agent("Walker", {5, 0, 0});
  world.Add<host::BoxCollider>(a.gameObject()).size = {1, 2, 1};
  ASSERT_TRUE(nav().Bake(world.scene()));
  host::NavMeshHit hit;
  EXPECT_TRUE(host::NavMesh::SamplePosition({-5, 0, 0}, hit, 0.2f));   // under the trigger
  EXPECT_TRUE(host::NavMesh::SamplePosition({5, 0, 0}, hit, 0.2f));    // under the agent
  EXPECT_FALSE(host::NavMesh::SamplePosition({0, 0, -5}, hit, 0.2f));  // inside the wall
}

TEST_F(NavTest, PathRequestsAreSpreadOverFrames) {
  nav().Bake(world.scene());
  nav().maxPathRequestsPerFrame = 10;
  std::vector<NavMeshAgent*> agents;
  for (int i = 0; i < 35; ++i) agents.push_back(&Agent("A" + std::to_string(i), {-8.0f + (i % 7), 0, -8.0f + (i / 7)}));
  world.Step();
  for (auto* a : agents) a->SetDestination({-5, 0, 8});
  auto pending = [&] {
    int n = 0;
    for (auto* a : agents) n += a->pathPending();
    return n;
  };
  EXPECT_EQ(pending(), 35);
  world.Step();
  EXPECT_EQ(pending(), 25);
  world.Step(3);
  EXPECT_EQ(pending(), 0);
}

TEST_F(NavTest, AgentFieldsAreRegisteredForScenes) {
  const host::TypeInfo* t = host::TypeRegistry::Get().Find("NavMeshAgent");
  ASSERT_NE(t, nullptr);
  for (const char* f : {"speed", "angularSpeed", "acceleration", "stoppingDistance", "autoBraking", "isStopped",
                        "radius", "height", "baseOffset"})
    EXPECT_NE(t->FindField(f), nullptr) << f;
}

}  // namespace

namespace {

TEST_F(NavTest, InstantiatedAgentTemplatesWalkOnTheirOwn) {
  nav().Bake(world.scene());
  host::Engine& e = world.engine();
  host::GameObject& tmpl = e.CreateObjectIn(e.templateScene(), "Crawler", nullptr);
  tmpl.AddComponent<NavMeshAgent>()->speed = 5;
  host::GameObject& a = host::Instantiate(tmpl, {-5, 0, -5}, host::Quaternion::identity());
  host::GameObject& b = host::Instantiate(tmpl, {-6, 0, -5}, host::Quaternion::identity());
  auto* ga = a.GetComponent<NavMeshAgent>();
  auto* gb = b.GetComponent<NavMeshAgent>();
  EXPECT_TRUE(ga->isOnNavMesh());
  EXPECT_TRUE(gb->isOnNavMesh());
  EXPECT_EQ(ga->speed, 5.0f);
  ga->SetDestination({-5, 0, 5});
  world.Step(240);
  EXPECT_GT(a.transform().position().z, 4.0f);
  EXPECT_NEAR(b.transform().position().z, -5.0f, 0.6f);  // only nudged aside, if at all
}

}  // namespace
