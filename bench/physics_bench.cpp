// Physics queries through the engine against the raw Bullet calls on the same world, at 2,000
// colliders, and heap allocations per steady-state frame of queries (operator new and
// Bullet's own allocator both counted).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <atomic>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/physics.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "ratio.h"
#include "support/world.h"

namespace {

std::atomic<uint64_t> g_backendAllocs{0};
void* CountingAlloc(size_t size) {
  g_backendAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }
// Installed before any Bullet object exists.
const bool g_hooked = [] {
  btAlignedAllocSetCustom(&CountingAlloc, &CountingFree);
  return true;
}();

uint64_t AllAllocations() { return bench::AllocationCount() + g_backendAllocs.load(std::memory_order_relaxed); }

// One fixed generator supplies the colliders first and the query tables after them, so adding or
// reordering a draw changes everything that follows.
struct QueryWorld {
  host::testing::World world;
  host::PhysicsWorld* physics;
  std::vector<host::Vector3> origins, directions, centers;

  QueryWorld() {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-100, 100), h(0, 4), unit(-1, 1);
    for (int i = 0; i < 2000; ++i) {
      std::string name = "C";
      name += std::to_string(i);
      host::GameObject& go = world.Create(name);
      go.transform().SetPosition({pos(rng), h(rng), pos(rng)});
      // The remainder deals the shapes out evenly, 500 of each kind; the last kind is a larger box
      // marked as a trigger.
      switch (i % 4) {
        case 0:
          world.Add<host::BoxCollider>(go).size = {2, 2, 2};
          break;
        case 1:
          world.Add<host::SphereCollider>(go).radius = 1;
          break;
        case 2:
          world.Add<host::CapsuleCollider>(go);
          break;
        case 3: {
          auto& b = world.Add<host::BoxCollider>(go);
          b.size = {3, 3, 3};
          b.isTrigger = true;
          break;
        }
      }
    }
    // The engine steps with the colliders in place here, because the raycast and overlap
    // benchmarks go straight to their queries without stepping.
    world.Step(2);
    physics = &world.engine().Get<host::PhysicsWorld>();
    // The table size is a power of two so that callers can wrap an index with & 255: 255 stays 255
    // and 256 becomes 0.
    for (int i = 0; i < 256; ++i) {
      origins.push_back({pos(rng), 1, pos(rng)});
      // Scaling y by 0.05 keeps most rays close to level, along the layer where the colliders lie.
      // Normalising lets callers treat the ray length as a distance in units.
      directions.push_back(host::Vector3(unit(rng), 0.05f * unit(rng), unit(rng)).normalized());
      centers.push_back({pos(rng), 1, pos(rng)});
    }
  }
};

// Built on the first call and then shared by the benchmarks below, so a step taken by one of them
// also affects those that run later.
QueryWorld& Shared() {
  static QueryWorld w;
  return w;
}

void BM_Raycast_2000(benchmark::State& state) {
  QueryWorld& w = Shared();
  auto* bw = static_cast<btDiscreteDynamicsWorld*>(w.physics->backendWorld());
  // Each side has its own counter, so both walk the same rays in the same order. At 64 calls a
  // round, four rounds go once through the table.
  size_t i = 0, j = 0;
  int hitsEngine = 0, hitsRaw = 0;
  bench::ReportRatio(
      state,
      [&] {
        host::RaycastHit hit;
        size_t k = i++ & 255;
        hitsEngine += host::Physics::Raycast(w.origins[k], w.directions[k], hit, 30.0f);
        benchmark::DoNotOptimize(hit);
      },
      [&] {
        size_t k = j++ & 255;
        btVector3 from(w.origins[k].x, w.origins[k].y, w.origins[k].z);
        // Bullet takes two end points where the engine takes a direction and a length, so the unit
        // direction is stretched to the same 30 units.
        btVector3 to = from + btVector3(w.directions[k].x, w.directions[k].y, w.directions[k].z) * 30.0;
        btCollisionWorld::ClosestRayResultCallback cb(from, to);
        bw->rayTest(from, to, cb);
        hitsRaw += cb.hasHit();
        benchmark::DoNotOptimize(cb);
      },
      64);
  // These are totals over all rounds, not rates. Both sides make the same number of calls, so the
  // two can be compared directly.
  state.counters["hits_engine"] = hitsEngine;
  state.counters["hits_raw"] = hitsRaw;
}
BENCHMARK(BM_Raycast_2000)->Unit(benchmark::kMicrosecond);

// Collects what touches the query object. Bullet calls addSingleResult() for each contact point,
// so an object with two contact points is listed twice. Both pointers must be set before
// contactTest() runs.
struct RawOverlap : public btCollisionWorld::ContactResultCallback {
  std::vector<const btCollisionObject*>* out;
  const btCollisionObject* self;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // The query object can arrive as either half of the pair, so the other half is the one to
    // record.
    const btCollisionObject* o = w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    // Bullet can report near misses as contacts with a positive distance. A gap of 0.02 is
    // dropped, while touching (0) and overlapping (-0.5) are kept.
    if (cp.getDistance() <= 1e-4) out->push_back(o);
    return 0;
  }
};

void BM_OverlapSphere_2000(benchmark::State& state) {
  QueryWorld& w = Shared();
  auto* bw = static_cast<btDiscreteDynamicsWorld*>(w.physics->backendWorld());
  btSphereShape sphere(6.0);
  // This object is never added to the world; it only carries the shape and position for
  // contactTest(). It holds a pointer to the sphere, which therefore has to live as long as it
  // does.
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  std::vector<host::Collider*> found;
  std::vector<const btCollisionObject*> raw;
  // Reserving up front keeps early vector growth out of the timed calls.
  found.reserve(256);
  raw.reserve(256);
  size_t i = 0, j = 0;
  double countEngine = 0, countRaw = 0;
  bench::ReportRatio(
      state,
      [&] {
        size_t k = i++ & 255;
        countEngine += host::Physics::OverlapSphere(w.centers[k], 6.0f, found);
      },
      [&] {
        size_t k = j++ & 255;
        raw.clear();
        query.setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(w.centers[k].x, w.centers[k].y, w.centers[k].z)));
        RawOverlap cb;
        cb.out = &raw;
        cb.self = &query;
        bw->contactTest(&query, cb);
        countRaw += static_cast<double>(raw.size());
      },
      64);
  state.counters["found_engine"] = countEngine;
  state.counters["found_raw"] = countRaw;
}
BENCHMARK(BM_OverlapSphere_2000)->Unit(benchmark::kMicrosecond);

// One frame's worth of an enemy crowd's queries (40 enemies: a sight overlap, 4 rays each),
// after a warm-up, and a whole engine frame with the physics step.
void BM_QueryFrameAllocations(benchmark::State& state) {
  QueryWorld& w = Shared();
  std::vector<host::Collider*> found;
  // Each enemy uses its own four rays, so k runs from 0 to 159 and the mask never wraps here.
  auto frame = [&] {
    for (int e = 0; e < 40; ++e) {
      host::Physics::OverlapSphere(w.centers[static_cast<size_t>(e)], 12.0f, found);
      for (int r = 0; r < 4; ++r) {
        host::RaycastHit hit;
        size_t k = static_cast<size_t>(e * 4 + r) & 255;
        host::Physics::Raycast(w.origins[k], w.directions[k], hit, 12.0f);
      }
    }
  };
  // The comma makes both calls the loop body. These rounds let found and other reused buffers
  // reach their working size before counting starts.
  for (int i = 0; i < 5; ++i) frame(), w.world.Step();
  uint64_t queryAllocs = 0, frameAllocs = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    uint64_t a0 = AllAllocations();
    frame();
    // One reading ends the query count and starts the engine-step count, so no allocation between
    // the two is missed or counted twice.
    uint64_t a1 = AllAllocations();
    w.world.Step();
    uint64_t a2 = AllAllocations();
    queryAllocs += a1 - a0;
    frameAllocs += a2 - a1;
    ++frames;
  }
  state.counters["allocs_per_query_frame"] =
      frames ? static_cast<double>(queryAllocs) / static_cast<double>(frames) : 0;
  state.counters["allocs_per_engine_frame"] =
      frames ? static_cast<double>(frameAllocs) / static_cast<double>(frames) : 0;
  // The physics step alone (the engine frame also runs the other services).
  uint64_t a0 = AllAllocations();
  // Calls the physics service directly with a 0.02 s step, 20 times, so the division below gives
  // an average per step.
  for (int i = 0; i < 20; ++i) w.physics->OnFixedStep(0.02);
  state.counters["allocs_per_physics_step"] = static_cast<double>(AllAllocations() - a0) / 20.0;
}
BENCHMARK(BM_QueryFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace
