// Enemy stress scene: N armed enemies (100, 1,000, 4,000) and 200 creatures on a square floor
// of 25 square units per enemy, one static 1 x 3 x 4 wall per 100 square units at seeded
// random places and yaws, enemies at seeded random places and facings with the default
// settings record (sight 12, view angle 90, hearing 15) except a switch-off distance beyond the
// floor, so every sensor runs every frame. The player walks a circle of radius 20 around the
// centre at 2 units per second.
//
// Reported per N: the engine's frame (engine_ns), a hand-written loop issuing the same Bullet
// queries and the same Detour crowd update on the same world (baseline_ns), their ratio, the
// cost per armed enemy (ns_per_enemy, flat when the work grows linearly), the sensor work per
// enemy (sight candidates and rays, which the layout keeps the same for every N), and heap
// allocations per steady-state frame (allocs_per_frame).
#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <DetourCrowd.h>
#include <btBulletCollisionCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "game/creatures/dino_patrol.h"
#include "game/creatures/enemyfollow.h"
#include "game/creatures/follow_target_ai.h"
#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_ai.h"
#include "game/enemy/enemy_radar.h"
#include "game/enemy/waypoint_identifier.h"
#include "game/register_types.h"
#include "host/anim/animator.h"
#include "host/audio/audio_source.h"
#include "host/engine.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/physics_world.h"
#include "host/scene/asset_database.h"
#include "host/services.h"
#include "ratio.h"

// Set while the steady-state frames are counted (a debugger can break on allocations then).
volatile int g_counting = 0;

namespace {

using Hollin::Vexar::Enemy::AIData;
using Hollin::Vexar::Enemy::EnemyAI;
using Hollin::Vexar::Enemy::EnemyRadar;

constexpr int kCreatures = 200;
constexpr float kPlayerRadius = 20.0f;  // units
constexpr float kPlayerSpeed = 2.0f;    // units per second

struct StressScene {
  host::Engine engine;
  float side = 0;
  host::GameObject* player = nullptr;
  std::vector<EnemyRadar*> radars;
  double playerTime = 0;

  explicit StressScene(int enemies, uint64_t seed = 7) : engine(Options(seed)) {
    host::Log::ClearSinks();  // the bench measures the frame, not the console
    RegisterGameTypes();
    host::InstallHeadlessServices(engine);
    host::Scene& scene = engine.CreateScene("Stress");
    engine.SetActiveScene(&scene);
    engine.MakeLive(scene);

    std::mt19937 rng(static_cast<uint32_t>(seed));
    side = std::sqrt(25.0f * static_cast<float>(enemies));
    const float half = side * 0.5f;
    std::uniform_real_distribution<float> place(-half + 1, half - 1), yaw(0, 360), near(-5, 5);

    auto& floor = engine.CreateGameObject("Floor");
    floor.transform().SetPosition({0, -0.5f, 0});
    floor.AddComponent<host::BoxCollider>()->size = {side, 1, side};
    const int walls = enemies / 4;  // one per 100 square units
    for (int i = 0; i < walls; ++i) {
      auto& w = engine.CreateGameObject("Wall");
      w.transform().SetPosition({place(rng), 1.5f, place(rng)});
      w.transform().SetEulerAngles({0, yaw(rng), 0});
      w.AddComponent<host::BoxCollider>()->size = {1, 3, 4};
    }
    host::Navigation::Current()->Bake(scene);

    player = &engine.CreateGameObject("Player");
    player->SetTag("Player");
    player->transform().SetPosition({kPlayerRadius, 1, 0});
    auto* pc = player->AddComponent<host::CapsuleCollider>();
    pc->radius = 0.4f;
    pc->height = 1.8f;
    // Footsteps below the hearing threshold: every ear scans them, none hears them.
    static auto steps = host::AudioClip::CreateSilent("steps", 3600.0);
    auto* voice = player->AddComponent<host::AudioSource>();
    voice->clip = steps.get();
    voice->loop = true;
    voice->volume = 0.3f;
    voice->Play();

    auto& db = host::AssetDatabase::Get();
    auto* enemyController = db.Find<host::AnimatorController>("enemy_humanoid");
    auto* creatureController = db.Find<host::AnimatorController>("creature");

    for (int i = 0; i < enemies; ++i) {
      host::Vector3 at{place(rng), 0, place(rng)};
      auto& root = engine.CreateGameObject("Enemy");
      root.SetActive(false);
      auto* data = root.AddComponent<AIData>();
      data->switchOffRadarDistance = side * 2;  // beyond the floor: every sensor runs
      for (int k = 0; k < 2; ++k) {
        auto& wp = engine.CreateGameObject("waypoint", nullptr, &root.transform());
        wp.transform().SetPosition(at + host::Vector3(near(rng), 0, near(rng)));
        wp.AddComponent<WaypointIdentifier>();
      }
      auto& body = engine.CreateGameObject("Body", nullptr, &root.transform());
      body.transform().SetPosition(at);
      body.transform().SetEulerAngles({0, yaw(rng), 0});
      body.AddComponent<host::NavMeshAgent>()->radius = 0.4f;
      body.AddComponent<host::AudioSource>()->playOnAwake = false;
      body.AddComponent<host::Animator>()->runtimeAnimatorController = enemyController;
      auto* hit = body.AddComponent<host::CapsuleCollider>();
      hit->center = {0, 1, 0};
      hit->radius = 0.4f;
      body.AddComponent<EnemyAI>()->capCollider.push_back(hit);
      root.SetActive(true);
      radars.push_back(body.transform().Find("EnemyRadar")->gameObject().GetComponent<EnemyRadar>());
    }

    for (int i = 0; i < kCreatures; ++i) {
      host::Vector3 at{place(rng), 0, place(rng)};
      auto& go = engine.CreateGameObject("Creature");
      go.SetActive(false);
      go.transform().SetPosition(at);
      go.AddComponent<host::NavMeshAgent>();
      go.AddComponent<host::Animator>()->runtimeAnimatorController = creatureController;
      if (i % 4 < 2) {
        auto* d = go.AddComponent<DinoPatrol>();
        d->attackMode = true;
        d->AnimationState = "State";
        d->attackDistance = 3;
        d->attackRadius = 15;
        d->player = player;
        for (int k = 0; k < 2; ++k) {
          auto& p = engine.CreateGameObject("Point");
          p.transform().SetPosition(at + host::Vector3(near(rng), 0, near(rng)));
          d->points.push_back(&p.transform());
        }
      } else if (i % 4 == 2) {
        go.AddComponent<FollowTargetAI>()->stoppingDistance = 2;
      } else {
        go.AddComponent<enemyfollow>()->isActive = false;
      }
      go.SetActive(true);
    }
  }

  static host::EngineOptions Options(uint64_t seed) {
    host::EngineOptions o;
    o.seed = seed;
    return o;
  }

  void MovePlayer() {
    playerTime += 1.0 / 60.0;
    const double angle = playerTime * kPlayerSpeed / kPlayerRadius;
    player->transform().SetPosition(
        {kPlayerRadius * static_cast<float>(std::cos(angle)), 1, kPlayerRadius * static_cast<float>(std::sin(angle))});
  }
  void Frame() {
    MovePlayer();
    engine.Frame();
  }
};

// The same queries a sensor makes, straight on Bullet: a sphere contact test for sight and
// one for hearing around each eye, a closest-hit ray toward each candidate inside the cone,
// then one Detour crowd update.
class RawLoop {
 public:
  explicit RawLoop(StressScene& s)
      : scene_(s),
        world_(static_cast<btCollisionWorld*>(host::PhysicsWorld::Current()->backendWorld())),
        crowd_(static_cast<dtCrowd*>(host::Navigation::Current()->backendCrowd())),
        sphere_(1.0) {
    query_.setCollisionShape(&sphere_);
    found_.reserve(256);
  }

  void Frame() {
    int sink = 0;
    for (EnemyRadar* r : scene_.radars) {
      const host::Transform& eye = r->transform();
      const host::Vector3 p = eye.position();
      const host::Vector3 f = eye.forward();
      const btVector3 origin(p.x, p.y, p.z);
      Overlap(origin, 12.0);
      for (const btCollisionObject* o : found_) {
        btVector3 to = o->getWorldTransform().getOrigin() - origin;
        btScalar len = to.length();
        if (len < 1e-5) continue;
        if (to.dot(btVector3(f.x, f.y, f.z)) / len <= 0.70710678118654757) continue;
        btCollisionWorld::ClosestRayResultCallback cb(origin, origin + to / len * 12.0);
        world_->rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
        sink += cb.hasHit();
        ++rays;
      }
      candidates += static_cast<int64_t>(found_.size());
      Overlap(origin, 15.0);
      sink += static_cast<int>(found_.size());
    }
    ++frames;
    crowd_->update(1.0f / 60.0f, nullptr);
    benchmark::DoNotOptimize(sink);
  }

 private:
  struct Collect : btCollisionWorld::ContactResultCallback {
    std::vector<const btCollisionObject*>* out;
    const btCollisionObject* self;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
      const btCollisionObject* other = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
      if (cp.getDistance() <= 1e-4 && (out->empty() || out->back() != other)) out->push_back(other);
      return 0;
    }
  };
  void Overlap(const btVector3& centre, btScalar radius) {
    sphere_.setUnscaledRadius(radius);
    query_.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
    found_.clear();
    Collect cb;
    cb.out = &found_;
    cb.self = &query_;
    world_->contactTest(&query_, cb);
  }

  StressScene& scene_;

 public:
  int64_t rays = 0, candidates = 0, frames = 0;  // work done, to show it stays the same per enemy

 private:
  btCollisionWorld* world_;
  dtCrowd* crowd_;
  btSphereShape sphere_;
  btCollisionObject query_;
  std::vector<const btCollisionObject*> found_;
};

void BM_EnemyStress(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  StressScene s(n);
  for (int i = 0; i < 90; ++i) s.Frame();  // starts, first paths, pools and buffers grown
  // Allocations of steady-state frames, counted before timing.
  constexpr int kCounted = 10;
  g_counting = 1;
  bench::AllocationScope allocations;
  for (int i = 0; i < kCounted; ++i) s.Frame();
  g_counting = 0;
  const double allocsPerFrame = static_cast<double>(allocations.count()) / kCounted;
  RawLoop raw(s);
  bench::ReportRatio(state, [&] { s.Frame(); }, [&] { raw.Frame(); });
  state.counters["enemies"] = n;
  // Per armed enemy (the 200 creatures are a fixed, small share): flat when the work is linear.
  state.counters["ns_per_enemy"] = state.counters["engine_ns"] / n;
  state.counters["baseline_ns_per_enemy"] = state.counters["baseline_ns"] / n;
  state.counters["allocs_per_frame"] = allocsPerFrame;
  const double perEnemyFrame = static_cast<double>(raw.frames) * n;
  state.counters["sight_candidates_per_enemy"] = static_cast<double>(raw.candidates) / perEnemyFrame;
  state.counters["rays_per_enemy"] = static_cast<double>(raw.rays) / perEnemyFrame;
  // Where the baseline's time goes: the crowd update alone.
  auto* crowd = static_cast<dtCrowd*>(host::Navigation::Current()->backendCrowd());
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 10; ++i) crowd->update(1.0f / 60.0f, nullptr);
  state.counters["crowd_ns"] =
      std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / 10;
}
// Larger scenes take fewer timed frames: a 4,000-enemy frame costs most of a second.
BENCHMARK(BM_EnemyStress)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_EnemyStress)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(12);
BENCHMARK(BM_EnemyStress)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
