#pragma once
// TextureCache: GPU copies of the engine's textures. Generated textures upload on first use
// (by name, from the render system's registry); render textures get a framebuffer with a
// colour texture and a depth buffer of their size, made on first use and kept while the asset
// lives.
#include <map>
#include <string>
#include <vector>

namespace host {
class RenderTexture;
class TextureRegistry;
}  // namespace host

namespace desktop {

struct GpuTarget {
  unsigned framebuffer = 0, color = 0, depth = 0;
  int width = 0, height = 0;
};

class TextureCache {
 public:
  ~TextureCache();
  void Create();  // needs a current GL context: makes the 1 x 1 white fallback

  // The GL texture for a material texture name: a generated texture, else a render texture
  // asset drawn this frame (looked up through `renderTextures`), else white.
  unsigned Find(const std::string& name, const host::TextureRegistry& registry);
  // A generated texture read as a table (a sky's gradient): its own pixels only, no smaller
  // levels, filtered between texels and clamped at its edges; 0 when there is none by that name.
  unsigned FindTable(const std::string& name, const host::TextureRegistry& registry);
  unsigned white() const { return white_; }
  // Mipmapped textures blend two mip levels (trilinear), or read the nearest one: half the
  // texture reads per pixel. Applies to the textures uploaded so far and to later ones.
  void SetTrilinear(bool on);
  GpuTarget& Target(const host::RenderTexture& texture);
  // Render targets by asset name, so materials naming them find the camera's picture.
  void Publish(const std::string& name, unsigned colorTexture) { published_[name] = colorTexture; }
  // Frees targets of render textures that are gone.
  void ForgetTargetsExcept(const std::vector<const host::RenderTexture*>& live);
  int uploads() const { return uploads_; }

 private:
  std::map<std::string, unsigned> textures_, tables_;
  std::map<std::string, unsigned> published_;
  std::map<const host::RenderTexture*, GpuTarget> targets_;
  std::vector<unsigned> mipmapped_;  // uploads filtered between mip levels (not point-filtered)
  bool trilinear_ = true;
  unsigned white_ = 0;
  int uploads_ = 0;
};

}  // namespace desktop
