#pragma once
// The textures the game needs, made by code so nothing binary is committed. Deterministic:
// the same pixels on every run and machine.
#include <memory>

#include "host/render/texture.h"

namespace host {

class TextureRegistry;

struct TextureGenerator {
  // 256 x 256: a 4 x 4 sheet of 64-pixel monitor pictures. Picture i sits at texture offset
  // ((i mod 4) / 4, (i div 4) / 4), row 0 at the bottom.
  static std::unique_ptr<Texture2D> MonitorSheet();
  // 128 x 128 grey value noise (smooth, tiling), red = green = blue, alpha 1.
  static std::unique_ptr<Texture2D> DissolveNoise();
  // 4 x 128 vertical gradients, bottom (ground haze) to top (zenith).
  static std::unique_ptr<Texture2D> SkyDay();
  static std::unique_ptr<Texture2D> SkyNight();
  static std::unique_ptr<Texture2D> White();
  // Tiling surface details for the Standard shader's _DetailMap: red shades the colour around
  // 0.5, green and blue are the surface's slope across and along (0.5 flat). "ground_detail"
  // is packed earth with pebbles and grass tufts; "concrete_detail" cast panels with seams,
  // blotches and fine grit.
  static std::unique_ptr<Texture2D> GroundDetail();
  static std::unique_ptr<Texture2D> ConcreteDetail();

  // Adds them all: "monitor_sheet", "dissolve_noise", "sky_day", "sky_night", "white".
  static void AddAll(TextureRegistry& registry);
};

}  // namespace host
