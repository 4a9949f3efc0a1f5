// Engine core: Update dispatch, routine resumes and steady-state allocations.
#include <benchmark/benchmark.h>

#include <coroutine>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "host/engine.h"
#include "ratio.h"
#include "support/world.h"

namespace {

// Four behaviour types with a little work each, as game behaviours have.
template <int K>
class Worker : public host::Behaviour {
 public:
  float value = 0;
  // Settles toward 2 * K instead of growing: with K = 3 the value goes 0, 3, 4.5, 5.25 and on
  // toward 6, so the work stays the same however many frames run.
  void Update() override { value = value * 0.5f + static_cast<float>(K); }
};

class Looper : public host::Behaviour {
 public:
  int steps = 0;
  // Never finishes: each resume adds one step, then waits for the next frame, so a frame costs one
  // resume per routine and no routine has to be restarted.
  host::Routine Loop() {
    for (;;) {
      ++steps;
      co_await host::NextFrame{};
    }
  }
};

struct CoreWorld {
  host::Engine engine;
  std::vector<host::Behaviour*> all;
  explicit CoreWorld(int behaviours, int routines = 0) {
    host::TypeRegistry& r = host::TypeRegistry::Get();
    r.Register<Worker<0>>("Worker0");
    r.Register<Worker<1>>("Worker1");
    r.Register<Worker<2>>("Worker2");
    r.Register<Worker<3>>("Worker3");
    r.Register<Looper>("Looper");
    host::Scene& scene = engine.CreateScene("Bench");
    engine.MakeLive(scene);
    for (int i = 0; i < behaviours; ++i) {
      auto& go = engine.CreateGameObject("Go");
      host::Behaviour* b = nullptr;
      // The type is a template argument, so the index has to be turned into one by a switch.
      // Neighbours in `all` differ in type: 10,000 behaviours give 2,500 of each, interleaved 0,
      // 1, 2, 3.
      switch (i % 4) {
        case 0:
          b = go.AddComponent<Worker<0>>();
          break;
        case 1:
          b = go.AddComponent<Worker<1>>();
          break;
        case 2:
          b = go.AddComponent<Worker<2>>();
          break;
        default:
          b = go.AddComponent<Worker<3>>();
          break;
      }
      all.push_back(b);
    }
    for (int i = 0; i < routines; ++i) {
      auto& go = engine.CreateGameObject("Routine");
      auto* l = go.AddComponent<Looper>();
      l->StartCoroutine(l->Loop());
    }
    engine.RunFrames(3);  // Starts, list compaction, warm caches
  }
};

void BM_UpdateDispatch_10k(benchmark::State& state) {
  CoreWorld w(10000);
  auto& all = w.all;
  bench::ReportRatio(
      state, [&] { w.engine.Frame(); },
      [&] {
        // Baseline: the same objects and the same virtual call, without the engine's frame around
        // them.
        for (host::Behaviour* b : all) b->Update();
        // Makes the compiler treat the written values as read, so it can't drop or merge the
        // updates.
        benchmark::ClobberMemory();
      });
}
BENCHMARK(BM_UpdateDispatch_10k)->Unit(benchmark::kMicrosecond);

// A bare coroutine resumed by hand, for the scheduler's comparison.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return Bare{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    // The body doesn't run until the first resume, so creating the coroutines adds no steps.
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  // A plain handle with no destructor: copies made as a vector grows share one coroutine frame,
  // which must be destroyed by hand exactly once.
  std::coroutine_handle<promise_type> h;
};

// The coroutine keeps the reference, not a copy, so the counter must outlive every resume.
Bare BareLoop(int& steps) {
  for (;;) {
    ++steps;
    co_await std::suspend_always{};
  }
}

void BM_RoutineResume_1k(benchmark::State& state) {
  CoreWorld w(0, 1000);
  int steps = 0;
  std::vector<Bare> bare;
  for (int i = 0; i < 1000; ++i) bare.push_back(BareLoop(steps));
  host::Scheduler& scheduler = w.engine.scheduler();
  host::Clock& clock = w.engine.clock();
  // Drives the clock and scheduler directly instead of a whole engine frame, so both sides time
  // 1,000 resumes and little else.
  bench::ReportRatio(
      state,
      [&] {
        clock.BeginFrame(1.0 / 60);  // a new frame makes every NextFrame wait due
        scheduler.Step();
      },
      [&] {
        for (auto& b : bare) b.h.resume();
        benchmark::DoNotOptimize(steps);
      });
  // The loops never end, so each is still suspended at its co_await here, where destroying it is
  // allowed.
  for (auto& b : bare) b.h.destroy();
}
BENCHMARK(BM_RoutineResume_1k)->Unit(benchmark::kMicrosecond);

void BM_SteadyFrameAllocations(benchmark::State& state) {
  CoreWorld w(10000, 1000);
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    // Opened anew for each frame, so allocations between iterations aren't counted.
    bench::AllocationScope scope;
    w.engine.Frame();
    allocations += scope.count();
    ++frames;
  }
  // An average: 5 allocations over 1,000 frames show as 0.005, so even a rare one leaves the
  // counter above zero.
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// Every headless service installed (physics, navigation, animation, audio, UI, render, ads,
// rewards...): a frame of an idle scene must not touch the heap either.
void BM_SteadyFrameAllocations_AllServices(benchmark::State& state) {
  host::testing::World world;
  for (int i = 0; i < 1000; ++i) {
    auto& go = world.Create("Go");
    go.AddComponent<Worker<0>>();
  }
  // Runs before counting starts, which keeps first-frame setup out of the average.
  world.Step(10);
  uint64_t allocations = 0, frames = 0;
  for (auto _ : state) {
    bench::AllocationScope scope;
    world.engine().Frame();
    allocations += scope.count();
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / frames : 0;
}
BENCHMARK(BM_SteadyFrameAllocations_AllServices)->Unit(benchmark::kMicrosecond);

}  // namespace
