/*
 * Stores code-made pixels and turns a data file into a render target description. Texture2D keeps
 * one byte array whose length is fixed by the constructor, and its accessors check or clamp
 * coordinates before indexing it. RenderTexture::FromData() gathers every problem it meets before
 * giving up, so one pass reports them together.
 */
#include "host/render/texture.h"

#include <algorithm>

#include "host/core/math.h"

namespace host {

Texture2D::Texture2D(int width, int height) : Texture(std::max(1, width), std::max(1, height)) {
  pixels_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
}

void Texture2D::SetPixel(int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // Rows follow one another without padding: in a 4 pixel wide texture, (1, 2) starts at byte (2 *
  // 4 + 1) * 4 = 36. The cast makes the product size_t, so large textures do not overflow int.
  uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = r, p[1] = g, p[2] = b, p[3] = a;
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  // Adding 0.5 rounds to nearest instead of cutting off: 0.5 becomes 128, and 1.0 still gives 255.
  auto byte = [](float v) { return static_cast<uint8_t>(Mathf::Clamp01(v) * 255.0f + 0.5f); };
  SetPixel(x, y, byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

Color Texture2D::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Depth drops to the nearest supported value below it, so 20 becomes 16 and 8 becomes 0.
// FromData() is stricter and rejects such numbers.
RenderTexture::RenderTexture(int width, int height, int depth)
    : Texture(std::clamp(width, 1, 8192), std::clamp(height, 1, 8192)),
      depth_(depth >= 24   ? 24
             : depth >= 16 ? 16
                           : 0) {}

std::unique_ptr<RenderTexture> RenderTexture::FromData(const DataNode& root, std::vector<std::string>& errors) {
  auto at = [](const DataNode& n, const std::string& what) { return n.where().ToString() + ": " + what; };
  const DataNode* rt = root.IsMap() ? root.Find("renderTexture") : nullptr;
  if (!rt || !rt->IsMap()) {
    errors.push_back(at(root, "not a render texture (expected renderTexture: {width, height, depth})"));
    return nullptr;
  }
  // Keys left out keep these values: {width: 512} alone gives 512 x 256 with depth 24.
  int size[3] = {256, 256, 24};
  const char* keys[3] = {"width", "height", "depth"};
  bool ok = true;
  for (auto& [key, value] : rt->entries()) {
    int i = 0;
    while (i < 3 && key != keys[i]) ++i;
    if (i == 3) {
      errors.push_back(at(value, "unknown key '" + key + "' in renderTexture (width, height, depth)"));
      ok = false;
    } else if (!value.AsInt(size[i]) || (i < 2 && (size[i] < 1 || size[i] > 8192)) ||
               (i == 2 && size[i] != 0 && size[i] != 16 && size[i] != 24)) {
      errors.push_back(
          at(value, std::string(keys[i]) + (i < 2 ? ": expected 1 to 8192 pixels" : ": expected 0, 16 or 24")));
      ok = false;
    }
  }
  for (auto& [key, value] : root.entries())
    if (key != "renderTexture") {
      errors.push_back(at(value, "unknown key '" + key + "' in a render texture file"));
      ok = false;
    }
  if (!ok) return nullptr;
  return std::make_unique<RenderTexture>(size[0], size[1], size[2]);
}

void RenderTexture::Reflect(TypeBuilder<RenderTexture>&) {}

}  // namespace host
