// A level authored in YAML: colliders, bodies, controllers and agents take their fields, a
// wrong field is reported with its place, and the navmesh bakes when the scene goes live.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "host/nav/nav_mesh_agent.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "host/physics/character_controller.h"
#include "host/physics/physics.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

// The floor is 1 thick and centred at y = -0.5, which puts its top at y = 0; the ball's resting
// height below depends on that. Broken gives a word where its radius needs a number, and is the
// one entry meant to fail.
const char* kLevel = R"(scene: Level
objects:
  - name: Floor
    transform: {position: [0, -0.5, 0]}
    components:
      - BoxCollider: {size: [20, 1, 20]}
  - name: Goal
    transform: {position: [0, 1, 8]}
    components:
      - BoxCollider: {size: [2, 2, 2], isTrigger: true}
  - name: Ball
    transform: {position: [3, 5, 0]}
    components:
      - SphereCollider: {radius: 0.25, center: [0, 0, 0]}
      - Rigidbody: {mass: 2, drag: 0.1, useGravity: true, collisionDetectionMode: Continuous}
  - name: Player
    transform: {position: [0, 1.01, 0]}
    components:
      - CharacterController: {radius: 0.4, height: 1.8, stepOffset: 0.3}
  - name: Enemy
    transform: {position: [-5, 0, -5]}
    components:
      - NavMeshAgent: {speed: 4, stoppingDistance: 1.5, autoBraking: false, angularSpeed: 360}
  - name: Broken
    components:
      - SphereCollider: {radius: big}
)";

TEST(PhysicsSceneYaml, FieldsLoadErrorsAreReportedAndTheMeshBakes) {
  host::testing::World world;
  std::string path = ::testing::TempDir() + "/physics_level.yaml";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the scene is read from the path.
  std::ofstream(path) << kLevel;
  host::LoadErrors errors;
  auto& scenes = world.engine().Get<host::SceneService>();
  host::Scene* scene = scenes.BuildSceneNow(path, "Level", errors);
  ASSERT_NE(scene, nullptr);
  // Exactly one error, and still a scene: a wrong field is reported without stopping the other
  // objects from loading.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].objectPath, "Broken");
  // Building and going live are separate steps. The checks on the navmesh and the falling ball
  // need the scene to be live.
  scenes.Activate(*scene);

  auto* ball = host::GameObject::Find("Ball");
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->GetComponent<host::SphereCollider>()->radius, 0.25f);
  auto* rb = ball->GetComponent<host::Rigidbody>();
  EXPECT_EQ(rb->mass, 2.0f);
  EXPECT_EQ(rb->collisionDetectionMode, host::CollisionDetectionMode::Continuous);
  EXPECT_EQ(host::GameObject::Find("Player")->GetComponent<host::CharacterController>()->radius, 0.4f);
  auto* agent = host::GameObject::Find("Enemy")->GetComponent<host::NavMeshAgent>();
  EXPECT_EQ(agent->stoppingDistance, 1.5f);
  EXPECT_FALSE(agent->autoBraking);
  EXPECT_TRUE(host::GameObject::Find("Goal")->GetComponent<host::BoxCollider>()->isTrigger);

  // Live: the navmesh was baked from Floor (not the trigger, the ball or the player).
  EXPECT_TRUE(world.engine().Get<host::Navigation>().hasMesh());
  // The enemy stands at x = -5, z = -5, inside the floor's reach of 10 each way, and at the height
  // of its top.
  EXPECT_TRUE(agent->isOnNavMesh());
  world.AdvanceGame(2.0);
  // From 5 down to 0.25, its radius, is a fall of 4.75 and takes about a second, so two seconds
  // leave it time to settle.
  EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.05f);  // fell onto the floor
  host::RaycastHit hit;
  EXPECT_TRUE(host::Physics::Raycast({0, 5, 8}, {0, -1, 0}, hit, 10));
  // Goal's top is at y = 2, above the floor, and the ray reports it although it is a trigger.
  EXPECT_EQ(hit.collider->gameObject().name(), "Goal");
  std::remove(path.c_str());
}

}  // namespace
