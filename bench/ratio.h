#pragma once
// Measures two ways of doing the same work in one run and reports their times and ratio as
// benchmark counters, so figures compare on the same machine at the same moment.
#include <benchmark/benchmark.h>

#include <chrono>

namespace bench {

template <class A, class B>
void ReportRatio(benchmark::State& state, A&& engine, B&& baseline, int repetitions = 1) {
  using Clock = std::chrono::steady_clock;
  double engineNs = 0, baselineNs = 0;
  int64_t rounds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < repetitions; ++i) engine();
    auto t1 = Clock::now();
    for (int i = 0; i < repetitions; ++i) baseline();
    auto t2 = Clock::now();
    engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    baselineNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++rounds;
  }
  double perRound = static_cast<double>(rounds * repetitions);
  state.counters["engine_ns"] = engineNs / perRound;
  state.counters["baseline_ns"] = baselineNs / perRound;
  state.counters["ratio"] = baselineNs > 0 ? engineNs / baselineNs : 0;
}

}  // namespace bench
