#pragma once
// Seedable random numbers. An integer range includes its lower bound and excludes its upper
// (the lower bound when they are equal); a float range includes both bounds.
#include <cstdint>
#include <random>

#include "host/core/math.h"

namespace host {

class RandomSource {
 public:
  explicit RandomSource(uint64_t seed = 1) : engine_(seed) {}
  void Seed(uint64_t seed) { engine_.seed(seed); }
  int Range(int minInclusive, int maxExclusive);
  float Range(float minInclusive, float maxInclusive);
  float value() { return Range(0.0f, 1.0f); }

 private:
  std::mt19937_64 engine_;
};

// The current engine's random source, as behaviours use it.
struct Random {
  static int Range(int minInclusive, int maxExclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float value();
  static Vector3 insideUnitSphere();
  static Vector2 insideUnitCircle();
  static void InitState(uint64_t seed);
};

}  // namespace host
