/*
 * Draws integers, floats and points from a seeded 64-bit Mersenne Twister. The static Random
 * functions forward to the current runtime's source, so they share one sequence and throw
 * std::logic_error when no runtime exists.
 */
#include "host/core/random.h"

#include "host/core/runtime.h"

namespace host {

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both bounds, hence the minus one: Range(0, 3) yields 0, 1 or 2.
  std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
  return d(engine_);
}

// The top 53 bits fit a double exactly; dividing by 2^53 - 1 maps all zeros to 0 and all ones to
// 1.
float RandomSource::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // Draw on [0, 1] inclusive so both bounds can come out.
  double u = static_cast<double>(engine_() >> 11) / static_cast<double>((1ull << 53) - 1);
  return static_cast<float>(minInclusive + (maxInclusive - minInclusive) * u);
}

int Random::Range(int minInclusive, int maxExclusive) {
  return Runtime::current().random().Range(minInclusive, maxExclusive);
}
float Random::Range(float minInclusive, float maxInclusive) {
  return Runtime::current().random().Range(minInclusive, maxInclusive);
}
float Random::value() { return Runtime::current().random().value(); }
void Random::InitState(uint64_t seed) { Runtime::current().random().Seed(seed); }

// Redraws until a point of the cube lands in the sphere, about 1.9 tries on average, so the
// numbers consumed vary.
Vector3 Random::insideUnitSphere() {
  auto& r = Runtime::current().random();
  for (;;) {
    Vector3 v{r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f)};
    if (v.sqrMagnitude() <= 1.0f) return v;
  }
}

Vector2 Random::insideUnitCircle() {
  auto& r = Runtime::current().random();
  for (;;) {
    Vector2 v{r.Range(-1.0f, 1.0f), r.Range(-1.0f, 1.0f)};
    if (v.x * v.x + v.y * v.y <= 1.0f) return v;
  }
}

}  // namespace host
