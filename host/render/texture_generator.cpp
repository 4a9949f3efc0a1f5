#include "host/render/texture_generator.h"

#include <cmath>
#include <cstdint>

#include "host/core/math.h"
#include "host/render/texture_registry.h"

namespace host {

namespace {

// Integer hash to [0, 1): the same lattice values everywhere, no random state.
float Hash(int x, int y, int period) {
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<float>(h & 0xffffff) / 16777216.0f;
}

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
  const float r = std::fabs(h * 6 - 3) - 1, g = 2 - std::fabs(h * 6 - 2), b = 2 - std::fabs(h * 6 - 4);
  return {Mathf::Clamp01(r) * brightness, Mathf::Clamp01(g) * brightness, Mathf::Clamp01(b) * brightness, 1};
}

// One monitor picture; (x, y) are pixels inside the 64 x 64 cell.
Color MonitorPixel(int index, int x, int y) {
  constexpr int kCell = 64;
  if (x < 2 || y < 2 || x >= kCell - 2 || y >= kCell - 2) return {0.05f, 0.05f, 0.06f, 1};  // bezel
  const float u = (x - 2) / float(kCell - 4), v = (y - 2) / float(kCell - 4);
  const Color base = Hue(index / 16.0f, 1.0f);
  const Color dark{base.r * 0.12f, base.g * 0.12f, base.b * 0.12f, 1};
  switch (index % 4) {
    case 0: {  // colour bars
      const Color bar = Hue(std::floor(u * 6) / 6.0f + index / 16.0f, v > 0.2f ? 0.9f : 0.4f);
      return bar;
    }
    case 1: {  // a trace over a grid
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
      const float behind = std::fmod(sweep - angle + 12.566371f, 6.2831853f);
      return behind < 0.8f ? Color{base.r * (1 - behind), base.g * (1 - behind), base.b * (1 - behind), 1} : dark;
    }
    default: {  // lines of "text"
      const int line = (kCell - 4 - (y - 2)) / 6;
      const bool ink = ((y - 2) % 6) < 3 && u < 0.3f + 0.6f * Hash(line, index, 1 << 20) && Hash(x / 3, line, 1 << 20) > 0.2f;
      return ink ? base : dark;
    }
  }
}

std::unique_ptr<Texture2D> Gradient(const Color* stops, int count) {
  auto t = std::make_unique<Texture2D>(4, 128);
  for (int y = 0; y < 128; ++y) {
    const float f = y / 127.0f * (count - 1);
    const int i = std::min(static_cast<int>(f), count - 2);
    const Color c = Color::Lerp(stops[i], stops[i + 1], f - i);
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, c);
  }
  t->wrapMode = TextureWrapMode::Clamp;
  return t;
}

}  // namespace

std::unique_ptr<Texture2D> TextureGenerator::MonitorSheet() {
  auto t = std::make_unique<Texture2D>(256, 256);
  for (int index = 0; index < 16; ++index) {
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

std::unique_ptr<Texture2D> TextureGenerator::White() {
  auto t = std::make_unique<Texture2D>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) t->SetPixel(x, y, 255, 255, 255, 255);
  return t;
}

void TextureGenerator::AddAll(TextureRegistry& registry) {
  registry.Add("monitor_sheet", MonitorSheet());
  registry.Add("dissolve_noise", DissolveNoise());
  registry.Add("sky_day", SkyDay());
  registry.Add("sky_night", SkyNight());
  registry.Add("white", White());
}

}  // namespace host
