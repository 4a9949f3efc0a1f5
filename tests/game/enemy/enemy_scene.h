#pragma once
// A small level for enemy tests, on the real physics and navigation: a floor (baked into a
// navigation mesh), optional walls, a player and enemies laid out as the game lays them out
// (root with AIData and waypoints, body with EnemyAI, agent, audio, animator, hit capsule).
#include <memory>
#include <string>
#include <vector>

#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_ai.h"
#include "game/enemy/enemy_radar.h"
#include "game/enemy/waypoint_identifier.h"
#include "host/anim/animator.h"
#include "host/anim/animator_controller.h"
#include "host/audio/audio_source.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/scene/asset_database.h"
#include "support/world.h"

namespace enemy_test {

using Hollin::Vexar::Enemy::AIData;
using Hollin::Vexar::Enemy::EnemyAI;
using Hollin::Vexar::Enemy::EnemyRadar;

struct Enemy {
  host::GameObject* root = nullptr;
  host::GameObject* body = nullptr;
  AIData* data = nullptr;
  EnemyAI* ai = nullptr;
  host::Animator* animator = nullptr;
  EnemyRadar* radar() const {
    host::Transform* t = body->transform().Find("EnemyRadar");
    return t ? t->gameObject().GetComponent<EnemyRadar>() : nullptr;
  }
  host::GameObject* sight() const {
    host::Transform* t = body->transform().Find("EnemyRadar");
    return t ? &t->gameObject() : nullptr;
  }
};

// A controller with every parameter the default settings record names.
inline host::AnimatorController& EnemyController(host::testing::World& world) {
  auto& db = host::AssetDatabase::Get();
  if (auto* existing = db.Find<host::AnimatorController>("TestEnemyController")) return *existing;
  auto c = std::make_unique<host::AnimatorController>();
  c->SetName("TestEnemyController");
  c->AddState("Idle", "idle");
  using P = host::AnimatorControllerParameterType;
  for (const char* t : {"isIdle", "isWalking", "isRunning", "isAiming", "isShooting", "isDead"})
    c->AddParameter(t, P::Trigger);
  for (const char* b : {"isIdleBool", "isWalkingBool", "isRunningBool", "isAimingBool", "isShootingBool", "isDeadBool"})
    c->AddParameter(b, P::Bool);
  for (const char* i : {"walk", "run", "aim", "shoot", "idle", "die"}) c->AddParameter(i, P::Int);
  (void)world;
  return db.Add<host::AnimatorController>("TestEnemyController", std::move(c));
}

class EnemyScene {
 public:
  explicit EnemyScene(float floorSize = 60.0f, uint64_t seed = 1) : world_(Options(seed)) {
    auto& floor = world_.Create("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<host::BoxCollider>()->size = {floorSize, 1, floorSize};
  }

  host::testing::World& world() { return world_; }

  // A static wall box (x, z centre; size in units), before Bake().
  host::GameObject& Wall(const host::Vector3& centre, const host::Vector3& size, const std::string& name = "Wall") {
    auto& wall = world_.Create(name);
    wall.transform().SetPosition(centre);
    wall.AddComponent<host::BoxCollider>()->size = size;
    return wall;
  }

  // Bakes the navigation mesh from the floor and walls made so far.
  void Bake() {
    host::Navigation* nav = host::Navigation::Current();
    ASSERT_NE(nav, nullptr) << "the test world has no navigation service";
    ASSERT_TRUE(nav->Bake(world_.scene()));
  }

  // The player: an object named and tagged "Player" whose origin is its centre, with a capsule.
  host::GameObject& Player(const host::Vector3& position) {
    auto& p = world_.Create("Player");
    p.SetTag("Player");
    p.transform().SetPosition(position);
    auto* c = p.AddComponent<host::CapsuleCollider>();
    c->radius = 0.4f;
    c->height = 1.8f;
    player_ = &p;
    return p;
  }
  host::GameObject& player() { return *player_; }

  // An enemy whose body stands at `position` facing `yawDegrees`, with waypoints at the given
  // world points. `configure` edits the settings record before the enemy wakes.
  template <class F>
  Enemy MakeEnemy(const host::Vector3& position, float yawDegrees, const std::vector<host::Vector3>& waypoints,
                  F&& configure) {
    Enemy e;
    e.root = &world_.Create("Enemy");
    e.root->SetActive(false);
    e.data = e.root->AddComponent<AIData>();
    for (size_t i = 0; i < waypoints.size(); ++i) {
      auto& w = world_.Create("waypoint" + std::to_string(i), e.root);
      w.transform().SetPosition(waypoints[i]);
      w.AddComponent<WaypointIdentifier>();
    }
    e.body = &world_.Create("Body", e.root);
    e.body->transform().SetPosition(position);
    e.body->transform().SetEulerAngles({0, yawDegrees, 0});
    e.body->AddComponent<host::NavMeshAgent>();
    e.body->AddComponent<host::AudioSource>()->playOnAwake = false;
    e.animator = e.body->AddComponent<host::Animator>();
    e.animator->runtimeAnimatorController = &EnemyController(world_);
    auto* hit = e.body->AddComponent<host::CapsuleCollider>();
    hit->center = {0, 1, 0};
    hit->radius = 0.4f;
    e.ai = e.body->AddComponent<EnemyAI>();
    e.ai->capCollider.push_back(hit);
    configure(*e.data);
    e.root->SetActive(true);
    return e;
  }
  Enemy MakeEnemy(const host::Vector3& position, float yawDegrees = 0,
                  const std::vector<host::Vector3>& waypoints = {}) {
    return MakeEnemy(position, yawDegrees, waypoints, [](AIData&) {});
  }

  void Step(int frames = 1) { world_.Step(frames); }
  void AdvanceGame(double seconds) { world_.AdvanceGame(seconds); }

 private:
  static host::testing::WorldOptions Options(uint64_t seed) {
    host::testing::WorldOptions o;
    o.seed = seed;
    return o;
  }
  host::testing::World world_;
  host::GameObject* player_ = nullptr;
};

}  // namespace enemy_test
