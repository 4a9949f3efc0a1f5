/*
 * Computes the built-in textures from formulas, with no image files and no random source. Hash()
 * gives repeatable lattice values, Noise() blends them into a tiling field, and the dissolve,
 * ground and concrete textures sum several layers of it. Detail() packs a shade and a surface
 * slope into one texture, Gradient() makes the skies, and MonitorPixel() draws the 16 pictures of
 * the monitor sheet. AddAll() builds the whole set and registers each texture under a fixed name.
 */
#include "host/render/texture_generator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/core/math.h"
#include "host/render/texture_registry.h"

namespace host {

namespace {

// Integer hash to [0, 1): the same lattice values everywhere, no random state.
float Hash(int x, int y, int period) {
  // The remainder of a negative number is negative in C++, so the period is added and the
  // remainder taken again: -1 with period 8 becomes 7. This wrap is what makes opposite edges
  // match.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  // The mixing is done in uint32_t because unsigned overflow wraps by definition, while signed
  // overflow is undefined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Only 24 bits are kept, which a float holds exactly, so the result cannot round up to 1.
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

// Eases 0..1 with zero slope at both ends, so the noise shows no creases along lattice lines.
float Smooth(float t) { return t * t * (3 - 2 * t); }

// Value noise with `period` lattice cells across the texture, so it tiles.
float Noise(float u, float v, int period) {
  const float x = u * period, y = v * period;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = Smooth(x - x0), fy = Smooth(y - y0);
  const float a = Hash(x0, y0, period), b = Hash(x0 + 1, y0, period);
  const float c = Hash(x0, y0 + 1, period), d = Hash(x0 + 1, y0 + 1, period);
  return Mathf::LerpUnclamped(Mathf::LerpUnclamped(a, b, fx), Mathf::LerpUnclamped(c, d, fx), fy);
}

Color Hue(float h, float brightness) {
  // Each channel is a clamped ramp around the colour wheel: h = 0 gives red, 1/3 green and 2/3
  // blue.
  const float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  return {Mathf::Clamp01(r) * brightness, Mathf::Clamp01(g) * brightness, Mathf::Clamp01(b) * brightness, 1};
}

// One monitor picture; (x, y) are pixels inside the 64 x 64 cell.
Color MonitorPixel(int index, int x, int y) {
  constexpr int kCell = 64;
  if (x < 2 || y < 2 || x >= kCell - 2 || y >= kCell - 2) return {0.05f, 0.05f, 0.06f, 1};  // bezel
  // The bezel takes 2 pixels a side, leaving 60, so u and v run from 0 to 59/60 inside it.
  const float u = (x - 2) / float(kCell - 4), v = (y - 2) / float(kCell - 4);
  const Color base = Hue(index / 16.0f, 1.0f);
  const Color dark{base.r * 0.12f, base.g * 0.12f, base.b * 0.12f, 1};
  switch (index % 4) {
    case 0: {  // colour bars
      const Color bar = Hue(std::floor(u * 6) / 6.0f + index / 16.0f, v > 0.2f ? 0.9f : 0.4f);
      return bar;
    }
    case 1: {  // a trace over a grid
      // index / 4 is integer division, so picture 1 shows one wave and picture 13 shows four. The
      // trace stays between 0.15 and 0.85 of the height.
      const float trace = 0.5f + 0.35f * std::sin(u * 6.2831853f * (1 + index / 4) + index);
      if (std::fabs(v - trace) < 0.03f) return base;
      if (x % 8 == 0 || y % 8 == 0) return {dark.r * 2.5f, dark.g * 2.5f, dark.b * 2.5f, 1};
      return dark;
    }
    case 2: {  // radar rings and a sweep
      const float dx = u - 0.5f, dy = v - 0.5f, r = std::sqrt(dx * dx + dy * dy);
      const float angle = std::atan2(dy, dx), sweep = index * 0.7f;
      if (r > 0.48f) return dark;
      if (std::fabs(std::fmod(r, 0.12f)) < 0.01f) return base;
      // Adding two full turns keeps the argument of fmod positive for these angles, as fmod keeps
      // the sign of its input. The result is the angle behind the sweep, and the glow fades over
      // the first 0.8 radians.
      const float behind = std::fmod(sweep - angle + 12.566371f, 6.2831853f);
      return behind < 0.8f ? Color{base.r * (1 - behind), base.g * (1 - behind), base.b * (1 - behind), 1} : dark;
    }
    default: {  // lines of "text"
      const int line = (kCell - 4 - (y - 2)) / 6;
      // One hash ends the ink between 0.3 and 0.9 of the width, the other leaves gaps in steps of
      // 3 pixels. The period is far above these coordinates, so nothing repeats.
      const bool ink =
          ((y - 2) % 6) < 3 && u < 0.3f + 0.6f * Hash(line, index, 1 << 20) && Hash(x / 3, line, 1 << 20) > 0.2f;
      return ink ? base : dark;
    }
  }
}

std::unique_ptr<Texture2D> Gradient(const Color* stops, int count) {
  auto t = std::make_unique<Texture2D>(4, 128);
  for (int y = 0; y < 128; ++y) {
    const float f = y / 127.0f * (count - 1);
    // Needs at least two stops. At the top row with three stops f is 2, and the cap makes i = 1,
    // so stops[i + 1] stays inside the array.
    const int i = std::min(static_cast<int>(f), count - 2);
    const Color c = Color::Lerp(stops[i], stops[i + 1], f - i);
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
  }
  // With Repeat, filtering at the top edge would blend in the bottom colour.
  t->wrapMode = TextureWrapMode::Clamp;
  return t;
}

}  // namespace

std::unique_ptr<Texture2D> TextureGenerator::MonitorSheet() {
  auto t = std::make_unique<Texture2D>(256, 256);
  for (int index = 0; index < 16; ++index) {
    // Cells fill from the bottom row up, as row 0 is the bottom: picture 5 starts at (64, 64).
    const int cx = (index % 4) * 64, cy = (index / 4) * 64;
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) t->SetPixel(cx + x, cy + y, MonitorPixel(index, x, y));
  }
  return t;
}

std::unique_ptr<Texture2D> TextureGenerator::DissolveNoise() {
  auto t = std::make_unique<Texture2D>(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      const float u = x / 128.0f, v = y / 128.0f;
      // Three octaves, weights summing to 1, so values span 0..1.
      const float n = 0.5714f * Noise(u, v, 8) + 0.2857f * Noise(u, v, 16) + 0.1429f * Noise(u, v, 32);
      t->SetPixel(x, y, Color(n, n, n, 1));
    }
  return t;
}

std::unique_ptr<Texture2D> TextureGenerator::SkyDay() {
  const Color stops[] = {{0.78f, 0.82f, 0.86f, 1}, {0.55f, 0.72f, 0.90f, 1}, {0.22f, 0.45f, 0.80f, 1}};
  return Gradient(stops, 3);
}

std::unique_ptr<Texture2D> TextureGenerator::SkyNight() {
  const Color stops[] = {{0.10f, 0.10f, 0.14f, 1}, {0.04f, 0.05f, 0.11f, 1}, {0.01f, 0.01f, 0.04f, 1}};
  return Gradient(stops, 3);
}

namespace {

// A detail texture from a tiling height field and a shade field (both 0..1 over u, v in
// [0, 1)): the shade in red, the height's slope in green (across) and blue (along).
template <class Height, class Shade>
std::unique_ptr<Texture2D> Detail(int size, Height height, Shade shade, float bumpiness) {
  auto t = std::make_unique<Texture2D>(size, size);
  const float step = 1.0f / size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = x * step, v = y * step;
      // At the borders this samples just outside 0..1, so height must wrap or a seam appears. Flat
      // ground stores 0.5; with bumpiness 3.5, a rise of 0.1 across stores 0.15 in green.
      const float du = (height(u + step, v) - height(u - step, v)) * bumpiness;
      const float dv = (height(u, v + step) - height(u, v - step)) * bumpiness;
      t->SetPixel(x, y, Color(Mathf::Clamp01(shade(u, v)), Mathf::Clamp01(0.5f - du), Mathf::Clamp01(0.5f - dv), 1));
    }
  return t;
}

// floor also brings negatives into range: -0.25 becomes 0.75.
float Wrap01(float v) { return v - std::floor(v); }

}  // namespace

std::unique_ptr<Texture2D> TextureGenerator::GroundDetail() {
  auto fbm = [](float u, float v) {
    u = Wrap01(u), v = Wrap01(v);
    return 0.5f * Noise(u, v, 8) + 0.3f * Noise(u, v, 16) + 0.2f * Noise(u, v, 48);
  };
  // Pebbles: the peaks of a fine noise.
  auto pebbles = [](float u, float v) {
    const float n = Noise(Wrap01(u), Wrap01(v), 40);
    // Subtracting the threshold makes pebbles rise from 0 instead of starting with a step; the
    // scale takes the highest to about 1.
    return n > 0.78f ? (n - 0.78f) * 4.5f : 0.0f;
  };
  return Detail(
      256, [&](float u, float v) { return fbm(u, v) * 0.6f + pebbles(u, v); },
      [&](float u, float v) {
        const float patches = Noise(Wrap01(u), Wrap01(v), 4);
        // The weights keep the shade between 0.36 and about 0.96, so it is never clipped.
        return 0.36f + 0.26f * fbm(u, v) + 0.14f * patches + 0.2f * pebbles(u, v);
      },
      3.5f);
}

std::unique_ptr<Texture2D> TextureGenerator::ConcreteDetail() {
  // Two panels a tile each way, joined by shallow seams.
  auto seam = [](float u, float v) {
    const float a = std::fabs(Wrap01(u * 2) - 0.5f), b = std::fabs(Wrap01(v * 2) - 0.5f);
    const float edge = std::max(a, b);  // 0.5 on a joint
    // A panel is 128 pixels wide, so this marks three pixels at a joint, such as x = 127, 128 and
    // 129.
    return edge > 0.485f ? 1.0f : 0.0f;
  };
  auto grit = [](float u, float v) { return Noise(Wrap01(u), Wrap01(v), 96); };
  // Seams may take the height below zero, since Detail() uses only height differences.
  return Detail(
      256, [&](float u, float v) { return 0.25f * grit(u, v) - 0.6f * seam(u, v); },
      [&](float u, float v) {
        const float blotch = 0.6f * Noise(Wrap01(u), Wrap01(v), 3) + 0.4f * Noise(Wrap01(u), Wrap01(v), 12);
        return 0.42f + 0.18f * blotch + 0.1f * grit(u, v) - 0.22f * seam(u, v);
      },
      4.0f);
}

std::unique_ptr<Texture2D> TextureGenerator::White() {
  auto t = std::make_unique<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, 255, 255, 255, 255);
  return t;
}

void TextureGenerator::AddAll(TextureRegistry& registry) {
  // Materials refer to textures by these names. The Dissolve shader's default for _NoiseTex is
  // "dissolve_noise", so the two must change together.
  registry.Add("monitor_sheet", MonitorSheet());
  registry.Add("dissolve_noise", DissolveNoise());
  registry.Add("sky_day", SkyDay());
  registry.Add("sky_night", SkyNight());
  registry.Add("white", White());
  registry.Add("ground_detail", GroundDetail());
  registry.Add("concrete_detail", ConcreteDetail());
}

}  // namespace host
