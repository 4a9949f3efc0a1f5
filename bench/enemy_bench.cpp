// Enemy stress scene: N armed enemies (100, 1,000, 4,000) and 200 creatures on a square floor
// of 25 square units per enemy, one static 1 x 3 x 4 wall per 100 square units at seeded
// random places and yaws, enemies at seeded random places and facings with the default
// settings record (sight 12, view angle 90, hearing 15) except a switch-off distance beyond the
// floor, so every sensor runs every frame. The player walks a circle of radius 20 around the
// centre at 2 units per second.
//
// Reported per N: the engine's frame (engine_ns); a hand-written best-case loop answering the
// same sensor questions on the same world (a uniform grid rebuilt every frame, exact
// sphere-versus-shape tests, rays against the sight candidates only) plus the same Detour crowd
// update (baseline_ns), and their ratio; the cost per armed enemy (ns_per_enemy, flat when the
// work grows linearly); the sensor work per enemy (sight candidates and rays, which the layout
// keeps the same for every N); heap allocations per steady-state frame (allocs_per_frame); and a
// loop of Bullet's own queries for the same questions (contact tests and world ray tests:
// bullet_ns, bullet_ratio), what the engine asked before.
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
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
#include "host/physics/shape_distance.h"
#include "host/physics/shape_ray.h"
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
    // Footsteps below the hearing threshold: no ear hears them (so each only asks whether
    // anything is in range).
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
      const btCollisionObject* other =
          w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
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

// The best case: the sensor questions answered by a loop written for this world alone. Every
// frame it copies each backend shape (and its transform's position) into a flat record and
// files it in a uniform grid of 4-unit cells (shapes wider than four cells go on one list every
// query reads); a sphere query reads the cells under the sphere's box and tests each shape
// exactly (Bullet's margins included, as the engine answers); each sight line is cast, with
// exact ray tests of boxes, spheres and capsules (Bullet's ray test of one shape for others),
// only against the shapes whose boxes reach the sight sphere's box, less those the eye is
// inside and those outside the cone of the sight lines, each ray passing over the shapes whose
// bounding spheres it misses; hearing lists the shapes in range only when the player plays a
// sound loud enough, and otherwise asks only whether there is any. The exact shape tests are the
// engine's own (one piece of code answers both), so the loop differs only in how it finds and
// keeps its candidates.
class GridLoop {
 public:
  explicit GridLoop(StressScene& s)
      : scene_(s),
        world_(static_cast<btCollisionWorld*>(host::PhysicsWorld::Current()->backendWorld())),
        crowd_(static_cast<dtCrowd*>(host::Navigation::Current()->backendCrowd())) {
    host::PhysicsWorld& physics = *host::PhysicsWorld::Current();
    for (host::Collider* c : host::FindObjectsOfType<host::Collider>())
      if (auto* o = static_cast<btCollisionObject*>(physics.backendObject(*c))) owners_.push_back({o, &c->transform()});
    const float half = s.side * 0.5f + 2;
    origin_ = -half;
    cells_ = static_cast<int>(std::ceil(2 * half / kCell));
    start_.assign(static_cast<size_t>(cells_ * cells_ + 1), 0);
    prims_.reserve(owners_.size());
    filed_.reserve(owners_.size() * 4);
    stamp_.reserve(owners_.size());
    found_.reserve(256);
    near_.reserve(256);
    lines_.reserve(256);
    sources_.reserve(8);
  }

  void Frame() {
    Rebuild();
    int sink = 0;
    // Whether the player plays a sound the sensors hear: the same for every sensor of a frame.
    bool loud = false;
    sources_.clear();
    scene_.player->GetComponents<host::AudioSource>(sources_);
    for (host::AudioSource* a : sources_)
      loud = loud || (a->isPlaying() && a->volume > scene_.radars.front()->audibilityThreshold);
    for (EnemyRadar* r : scene_.radars) {
      const host::Transform& eye = r->transform();
      const host::Vector3 p = eye.position();
      const host::Vector3 f = eye.forward();
      const btVector3 origin(p.x, p.y, p.z);
      Overlap(origin, 12);
      // Sight lines: toward each shape touching the sight sphere inside the view cone.
      lines_.clear();
      const double fl = std::sqrt(static_cast<double>(f.sqrMagnitude()));
      for (int i : found_) {
        const host::Vector3 to = prims_[static_cast<size_t>(i)].shape.position - p;
        const double len = std::sqrt(static_cast<double>(to.sqrMagnitude()));
        if (len < 1e-5) continue;
        const double dot =
            static_cast<double>(f.x) * to.x + static_cast<double>(f.y) * to.y + static_cast<double>(f.z) * to.z;
        if (!(dot / (fl * len) > 0.70710678118654757)) continue;
        const host::Vector3 dir = to / static_cast<float>(len);
        lines_.emplace_back(dir.x, dir.y, dir.z);
      }
      // Ray candidates: the shapes whose boxes reach the sight sphere's box, less those the eye
      // is inside and those outside the cone of the sight lines.
      near_.clear();
      if (!lines_.empty()) {
        host::DirectionCone cone;
        cone.Fit(lines_);
        for (int i : boxed_) {
          const host::QueryShape& shape = prims_[static_cast<size_t>(i)].shape;
          const host::RayCandidate candidate(shape, origin);
          if (!cone.MayHold(candidate.center, candidate.radius)) continue;
          btScalar d;
          if (host::PointDistance(shape, origin, d) && d < -1e-3) continue;  // eye inside
          near_.push_back(candidate);
        }
      }
      for (const btVector3& dir : lines_) sink += Ray(origin, dir, 12);
      // Hearing: the shapes in range when the player is loud enough to be heard; else only
      // whether there is any (as the sensor asks).
      if (loud) {
        Overlap(origin, 15);
        sink += static_cast<int>(found_.size());
      } else {
        sink += Any(origin, 15);
      }
    }
    crowd_->update(1.0f / 60.0f, nullptr);
    benchmark::DoNotOptimize(sink);
  }

 private:
  static constexpr float kCell = 4;  // units
  struct Prim {
    host::QueryShape shape;  // placement, box and shape dimensions
    const host::Transform* owner = nullptr;
  };

  void Rebuild() {
    prims_.clear();
    big_.clear();
    std::fill(start_.begin(), start_.end(), 0);
    for (const auto& [o, owner] : owners_) {
      Prim p;
      p.owner = owner;
      p.shape.Read(*o);
      p.shape.position = owner->position();  // where the sensor looks toward it
      prims_.push_back(p);
    }
    // Counting sort of the shapes into their cells.
    filed_.clear();
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < prims_.size(); ++i) {
        int x0, z0, x1, z1;
        Span(prims_[i].shape.min, prims_[i].shape.max, x0, z0, x1, z1);
        if ((x1 - x0) * (z1 - z0) > 16) {
          if (pass == 0) big_.push_back(static_cast<int>(i));
          continue;
        }
        for (int z = z0; z <= z1; ++z)
          for (int x = x0; x <= x1; ++x) {
            int& at = start_[static_cast<size_t>(z * cells_ + x) + (pass == 0 ? 1 : 0)];
            if (pass == 0)
              ++at;
            else
              filed_[static_cast<size_t>(at++)] = static_cast<int>(i);
          }
      }
      if (pass == 0) {
        for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
        filed_.resize(static_cast<size_t>(start_.back()));
      }
    }
    // The fill pass moved every start to the next cell's: step them back.
    for (size_t c = start_.size() - 1; c > 0; --c) start_[c] = start_[c - 1];
    start_[0] = 0;
    stamp_.assign(prims_.size(), 0);
    query_ = 0;
  }

  void Span(const btVector3& mn, const btVector3& mx, int& x0, int& z0, int& x1, int& z1) const {
    auto cell = [&](btScalar v) { return std::clamp(static_cast<int>((v - origin_) / kCell), 0, cells_ - 1); };
    x0 = cell(mn.x()), z0 = cell(mn.z()), x1 = cell(mx.x()), z1 = cell(mx.z());
  }

  // found_: shapes touching the sphere, in creation order; boxed_: shapes whose boxes reach its box.
  void Overlap(const btVector3& c, btScalar r) {
    found_.clear();
    boxed_.clear();
    ++query_;
    const btVector3 mn = c - btVector3(r, r, r), mx = c + btVector3(r, r, r);
    auto visit = [&](int i) {
      if (stamp_[static_cast<size_t>(i)] == query_) return;
      stamp_[static_cast<size_t>(i)] = query_;
      const host::QueryShape& p = prims_[static_cast<size_t>(i)].shape;
      if (p.min.x() > mx.x() || p.max.x() < mn.x() || p.min.y() > mx.y() || p.max.y() < mn.y() || p.min.z() > mx.z() ||
          p.max.z() < mn.z())
        return;
      boxed_.push_back(i);
      if (host::SphereTouches(p, c, r) == host::Touch::Yes) found_.push_back(i);
    };
    for (int i : big_) visit(i);
    int x0, z0, x1, z1;
    Span(mn, mx, x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t cell = static_cast<size_t>(z * cells_ + x);
        for (int k = start_[cell]; k < start_[cell + 1]; ++k) visit(filed_[static_cast<size_t>(k)]);
      }
    std::sort(found_.begin(), found_.end());
  }

  // Whether any shape touches the sphere, stopping at the first.
  bool Any(const btVector3& c, btScalar r) {
    ++query_;
    const btVector3 mn = c - btVector3(r, r, r), mx = c + btVector3(r, r, r);
    auto touches = [&](int i) {
      if (stamp_[static_cast<size_t>(i)] == query_) return false;
      stamp_[static_cast<size_t>(i)] = query_;
      const host::QueryShape& p = prims_[static_cast<size_t>(i)].shape;
      if (p.min.x() > mx.x() || p.max.x() < mn.x() || p.min.y() > mx.y() || p.max.y() < mn.y() || p.min.z() > mx.z() ||
          p.max.z() < mn.z())
        return false;
      return host::SphereTouches(p, c, r) == host::Touch::Yes;
    };
    for (int i : big_)
      if (touches(i)) return true;
    int x0, z0, x1, z1;
    Span(mn, mx, x0, z0, x1, z1);
    for (int z = z0; z <= z1; ++z)
      for (int x = x0; x <= x1; ++x) {
        const size_t cell = static_cast<size_t>(z * cells_ + x);
        for (int k = start_[cell]; k < start_[cell + 1]; ++k)
          if (touches(filed_[static_cast<size_t>(k)])) return true;
      }
    return false;
  }

  bool Ray(const btVector3& from, const btVector3& dir, btScalar length) {
    const btVector3 to = from + dir * length;
    btCollisionWorld::ClosestRayResultCallback cb(from, to);
    const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    const btVector3 ray = to - from;
    const btVector3 inv(ray.x() == 0 ? BT_LARGE_FLOAT : 1 / ray.x(), ray.y() == 0 ? BT_LARGE_FLOAT : 1 / ray.y(),
                        ray.z() == 0 ? BT_LARGE_FLOAT : 1 / ray.z());
    const unsigned signs[3] = {inv.x() < 0, inv.y() < 0, inv.z() < 0};
    for (const host::RayCandidate& c : near_) {
      if (!c.MayMeet(dir, length * cb.m_closestHitFraction)) continue;
      btScalar enter = 0;
      if (!btRayAabb2(from, inv, signs, c.bounds, enter, 0, cb.m_closestHitFraction)) continue;
      const host::QueryShape& p = *c.shape;
      host::RayEntry entry;
      switch (host::RayEnters(p, from, dir, 1e-5, length * cb.m_closestHitFraction, entry)) {
        case host::Touch::Yes:
          if (entry.distance / length < cb.m_closestHitFraction) {
            cb.m_closestHitFraction = entry.distance / length;
            cb.m_collisionObject = p.object;
          }
          break;
        case host::Touch::No:
          break;
        case host::Touch::Unknown:
          btCollisionWorld::rayTestSingle(a, b, p.object, p.object->getCollisionShape(), p.placement, cb);
          break;
      }
    }
    return cb.hasHit();
  }

  StressScene& scene_;
  btCollisionWorld* world_;
  dtCrowd* crowd_;
  std::vector<std::pair<btCollisionObject*, const host::Transform*>> owners_;
  std::vector<Prim> prims_;
  std::vector<int> big_, filed_, start_, stamp_, found_, boxed_;
  std::vector<btVector3> lines_;
  std::vector<host::RayCandidate> near_;
  std::vector<host::AudioSource*> sources_;
  float origin_ = 0;
  int cells_ = 1;
  int query_ = 0;
};

void BM_EnemyStress(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  StressScene s(n);
  // Starts, first paths, pools and buffers grown. The sensors' seen lists hold every sighting of
  // half a second of real time, so they reach their size only after a few such windows.
  const auto warmUntil = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
  for (int i = 0; i < 90 || std::chrono::steady_clock::now() < warmUntil; ++i) s.Frame();
  // Allocations of steady-state frames, counted before timing.
  constexpr int kCounted = 10;
  g_counting = 1;
  bench::AllocationScope allocations;
  for (int i = 0; i < kCounted; ++i) s.Frame();
  g_counting = 0;
  const double allocsPerFrame = static_cast<double>(allocations.count()) / kCounted;
  GridLoop grid(s);
  bench::ReportRatio(
      state, [&] { s.Frame(); }, [&] { grid.Frame(); });
  // Bullet's own queries for the same questions, over a few frames of the same scene.
  RawLoop raw(s);
  double bulletNs = 0;
  constexpr int kBulletFrames = 3;
  for (int i = 0; i < kBulletFrames; ++i) {
    auto t0 = std::chrono::steady_clock::now();
    raw.Frame();
    bulletNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["bullet_ns"] = bulletNs / kBulletFrames;
  state.counters["bullet_ratio"] = state.counters["engine_ns"] / state.counters["bullet_ns"];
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
