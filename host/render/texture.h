#pragma once
// Textures: Texture2D holds RGBA8 pixels made by code (the generated textures); RenderTexture
// is a target a camera draws into, loaded from assets/materials/<name>.yaml
// (`renderTexture: {width: 512, height: 512, depth: 16}`) or created by code. Materials name
// either kind in their texture properties.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/asset.h"
#include "host/core/data.h"
#include "host/core/type_registry.h"

namespace host {

enum class TextureWrapMode { Repeat, Clamp };
enum class FilterMode { Point, Bilinear };

class Texture : public Asset {
 public:
  int width() const { return width_; }
  int height() const { return height_; }
  TextureWrapMode wrapMode = TextureWrapMode::Repeat;
  FilterMode filterMode = FilterMode::Bilinear;

 protected:
  Texture(int width, int height) : width_(width), height_(height) {}
  int width_;
  int height_;
};

class Texture2D : public Texture {
 public:
  // Pixels start transparent black; sizes below 1 become 1.
  Texture2D(int width, int height);

  // Row 0 is the bottom row (texture coordinates grow up), 4 bytes per pixel.
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);
  void SetPixel(int x, int y, const Color& c);
  Color GetPixel(int x, int y) const;  // out of range: clamped to the edge

 private:
  std::vector<uint8_t> pixels_;
};

class RenderTexture : public Texture {
 public:
  RenderTexture() : Texture(256, 256) {}
  // Sizes are clamped to 1..8192 pixels; depth is 0, 16 or 24 bits.
  RenderTexture(int width, int height, int depth = 24);

  int depth() const { return depth_; }
  // The frame the desktop last drew into it (0: never), for tools and tests.
  uint64_t renderedFrame = 0;

  static std::unique_ptr<RenderTexture> FromData(const DataNode& root, std::vector<std::string>& errors);
  static void Reflect(TypeBuilder<RenderTexture>& t);

 private:
  int depth_ = 24;
};

}  // namespace host
