// 1,000 navigation agents through the engine against a raw Detour crowd on the same mesh, and
// the spread of frame times while they all ask for paths at once and keep re-planning.
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "ratio.h"
#include "support/world.h"

namespace {

using Clock = std::chrono::steady_clock;

// Relaxed ordering is enough, because only the total is read and no other data is published
// through it.
std::atomic<uint64_t> g_detourAllocs{0};
void* CountingAlloc(size_t size, dtAllocHint) {
  g_detourAllocs.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size);
}
void CountingFree(void* p) { std::free(p); }
// The initialiser runs for its side effect. Within one source file these run in order, so the
// hooks are set before the BENCHMARK registrations below.
const bool g_hooked = [] {
  dtAllocSetCustom(&CountingAlloc, &CountingFree);
  return true;
}();
uint64_t AllAllocations() { return bench::AllocationCount() + g_detourAllocs.load(std::memory_order_relaxed); }
constexpr int kAgents = 1000;
constexpr float kDt = 1.0f / 60.0f;

// Builds a repeatable level. The constructor's order matters: the colliders exist before Bake(),
// and Bake() runs before agents are placed, because Free() samples the baked mesh. The fixed seed
// gives each NavWorld the same sequence of candidate positions.
struct NavWorld {
  host::testing::World world;
  host::Navigation* nav;
  std::vector<host::NavMeshAgent*> agents;
  std::mt19937 rng{11};
  std::uniform_real_distribution<float> coord{-45, 45};

  NavWorld() {
    auto box = [&](host::Vector3 at, host::Vector3 size) {
      host::GameObject& go = world.Create("Geometry");
      go.transform().SetPosition(at);
      world.Add<host::BoxCollider>(go).size = size;
    };
    // Centre -0.5 and height 1 put the top face at y = 0, the height that Free() and the
    // destinations use.
    box({0, -0.5f, 0}, {100, 1, 100});
    // i % 2 keeps the sign of i, so the walls shift by -10, 0 or 10 along z. At i = -3 the wall
    // stands at x = -36 and spans z -35 to 15; at i = 1 it stands at x = 12 and spans -15 to 35.
    // The floor reaches 50 each way, so agents can pass both ends.
    for (int i = -3; i <= 3; ++i)  // rows of walls with gaps
      box({static_cast<float>(i) * 12, 1, static_cast<float>((i % 2) * 10)}, {1, 2, 50});
    nav = &world.engine().Get<host::Navigation>();
    nav->Bake(world.scene());
    for (int i = 0; i < kAgents; ++i) {
      host::GameObject& go = world.Create("Agent" + std::to_string(i));
      go.transform().SetPosition(Free());
      agents.push_back(&world.Add<host::NavMeshAgent>(go));
    }
  }
  // Draws points until one lies within 0.5 of the mesh and returns the snapped position. It has no
  // retry limit, so it needs a baked mesh with walkable ground inside the 45-unit range.
  host::Vector3 Free() {
    for (;;) {
      host::Vector3 p(coord(rng), 0, coord(rng));
      host::NavMeshHit hit;
      if (nav->SamplePosition(p, hit, 0.5f)) return hit.position;
    }
  }
};

// A raw crowd on the engine's mesh with the same agent settings.
struct RawCrowd {
  dtCrowd* crowd = dtAllocCrowd();
  dtNavMeshQuery* query;
  std::vector<float> targets;
  explicit RawCrowd(NavWorld& w) {
    // The mesh and query are borrowed from the engine, so the NavWorld must be baked already and
    // must outlive this crowd. The destructor frees the crowd alone.
    auto* mesh = static_cast<dtNavMesh*>(w.nav->backendNavMesh());
    query = static_cast<dtNavMeshQuery*>(w.nav->backendQuery());
    // Room for 2,000 agents of radius up to 2. init() also resets the avoidance presets, so preset
    // 0 has to be changed after it.
    crowd->init(kAgents * 2, 2.0f, mesh);
    dtObstacleAvoidanceParams params = *crowd->getObstacleAvoidanceParams(0);
    params.velBias = 0.5f, params.adaptiveDivs = 7, params.adaptiveRings = 2, params.adaptiveDepth = 3;
    crowd->setObstacleAvoidanceParams(0, &params);
    for (auto* a : w.agents) {
      // Zeroing leaves the avoidance and filter types at 0, which selects the preset changed above
      // and the filter that Request() uses.
      dtCrowdAgentParams p{};
      p.radius = a->radius, p.height = a->height, p.maxAcceleration = a->acceleration, p.maxSpeed = a->speed;
      p.collisionQueryRange = p.radius * 12, p.pathOptimizationRange = p.radius * 30;
      p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                      DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
      p.separationWeight = 2;
      host::Vector3 at = a->transform().position();
      float pos[3] = {at.x, at.y, at.z};
      // Slots are filled from the first free one, so in this new crowd agent i gets index i.
      // DriveRaw() and Request() rely on that numbering.
      crowd->addAgent(pos, &p);
    }
  }
  ~RawCrowd() { dtFreeCrowd(crowd); }
  // Detour takes a polygon and a point on it as target, so the raw position is snapped to the mesh
  // first. The extents are half sizes: the search reaches 50 units each way.
  void Request(int i, const host::Vector3& t) {
    float ext[3] = {50, 50, 50}, p[3] = {t.x, t.y, t.z}, out[3];
    dtPolyRef ref;
    query->findNearestPoly(p, ext, crowd->getFilter(0), &ref, out);
    crowd->requestMoveTarget(i, ref, out);
  }
};

// Agents that have arrived pick a new random destination (the same rule on both sides).
void DriveEngine(NavWorld& w, std::mt19937& rng) {
  // An agent still waiting for its path is left alone, so its request is not restarted each frame.
  // The generator advances only when a destination is drawn, so with equal seeds the nth request
  // on either side gets the same point.
  for (auto* a : w.agents)
    if (!a->pathPending() && (!a->hasPath() || a->remainingDistance() < 1.0f)) {
      std::uniform_real_distribution<float> c(-45, 45);
      a->SetDestination({c(rng), 0, c(rng)});
    }
}

void DriveRaw(NavWorld& w, RawCrowd& raw, std::mt19937& rng) {
  for (int i = 0; i < kAgents; ++i) {
    const dtCrowdAgent* ag = raw.crowd->getAgent(i);
    bool pending = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                   ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                   ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    // The last corner is the goal only when it carries the END flag; otherwise it is just the
    // furthest turn known so far. Corners are packed as three floats, so with 3 corners the last
    // starts at index 6. The ncorners > 0 test keeps that index from going negative.
    bool done = ag->targetState == DT_CROWDAGENT_TARGET_NONE ||
                (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END) &&
                 dtVdist(ag->npos, &ag->cornerVerts[(ag->ncorners - 1) * 3]) < 1.0f);
    if (!pending && done) {
      std::uniform_real_distribution<float> c(-45, 45);
      raw.Request(i, {c(rng), 0, c(rng)});
    }
  }
  (void)w;
}

void BM_Agents_1000(benchmark::State& state) {
  // The world is static because the library may call this function several times while choosing an
  // iteration count. The engine's agents carry on from the previous call, and the new RawCrowd
  // starts from their current positions.
  static NavWorld w;
  RawCrowd raw(w);
  std::mt19937 rngEngine(3), rngRaw(3);
  // Warm up both past the first burst of requests.
  for (int i = 0; i < 200; ++i) {
    DriveEngine(w, rngEngine);
    w.nav->OnAnimate(kDt);
    DriveRaw(w, raw, rngRaw);
    raw.crowd->update(kDt, nullptr);
  }
  bench::ReportRatio(
      state,
      [&] {
        DriveEngine(w, rngEngine);
        w.nav->OnAnimate(kDt);
      },
      [&] {
        DriveRaw(w, raw, rngRaw);
        raw.crowd->update(kDt, nullptr);
      });
  // Steady-state frames of the engine's agents (re-planning included) and their allocations.
  uint64_t a0 = AllAllocations();
  // The raw crowd is idle here, so the Detour allocations counted belong to the engine's side.
  for (int i = 0; i < 60; ++i) {
    DriveEngine(w, rngEngine);
    w.nav->OnAnimate(kDt);
  }
  state.counters["allocs_per_frame"] = static_cast<double>(AllAllocations() - a0) / 60.0;
}
BENCHMARK(BM_Agents_1000)->Unit(benchmark::kMillisecond);

// Frame times from the moment all 1,000 agents ask for a path at once, over 600 frames. The
// run is deterministic, so it is repeated and each frame keeps its fastest time: what is left
// is the work of that frame, not the machine's other load.
void BM_AgentFrameSpread_1000(benchmark::State& state) {
  constexpr int kFrames = 600, kRuns = 3;
  // The 1e9 start value loses to a real frame time in the min below, so the first run fills every
  // slot.
  std::vector<double> engineMs(kFrames, 1e9), rawMs(kFrames, 1e9);
  for (auto _ : state) {
    for (int run = 0; run < kRuns; ++run) {
      // Setup is kept off the benchmark's clock. World and generators are rebuilt with the same
      // seeds for each run, so frame f means the same work in all three.
      state.PauseTiming();
      NavWorld w;
      RawCrowd raw(w);
      std::mt19937 rngEngine(5), rngRaw(5);
      state.ResumeTiming();
      for (int f = 0; f < kFrames; ++f) {
        auto t0 = Clock::now();
        DriveEngine(w, rngEngine);
        w.nav->OnAnimate(kDt);
        auto t1 = Clock::now();
        DriveRaw(w, raw, rngRaw);
        raw.crowd->update(kDt, nullptr);
        auto t2 = Clock::now();
        // A frame that takes 4, 9 and 5 ms over the three runs keeps 4.
        engineMs[f] = std::min(engineMs[f], std::chrono::duration<double, std::milli>(t1 - t0).count());
        rawMs[f] = std::min(rawMs[f], std::chrono::duration<double, std::milli>(t2 - t1).count());
      }
    }
  }
  auto stats = [](const std::vector<double>& v, double& worst, double& mean) {
    worst = *std::max_element(v.begin(), v.end());
    mean = 0;
    for (double x : v) mean += x;
    mean /= static_cast<double>(v.size());
  };
  double worstEngine, meanEngine, worstRaw, meanRaw;
  stats(engineMs, worstEngine, meanEngine);
  stats(rawMs, worstRaw, meanRaw);
  state.counters["engine_mean_ms"] = meanEngine;
  state.counters["engine_worst_ms"] = worstEngine;
  state.counters["engine_worst_over_mean"] = meanEngine > 0 ? worstEngine / meanEngine : 0;
  state.counters["raw_mean_ms"] = meanRaw;
  state.counters["raw_worst_ms"] = worstRaw;
  state.counters["raw_worst_over_mean"] = meanRaw > 0 ? worstRaw / meanRaw : 0;
}
// One iteration is enough, since the body already repeats the run three times.
BENCHMARK(BM_AgentFrameSpread_1000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
