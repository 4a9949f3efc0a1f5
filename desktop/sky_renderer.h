#pragma once
// SkyRenderer: the sky behind everything a camera draws, as one triangle covering the screen
// at the far plane (drawn after the opaque objects, so only the pixels it shows are shaded).
// Each pixel's view direction picks its colour: the sky material's gradient texture when it
// has one, else a blend from its tint at the zenith to a paler horizon; a band of haze along
// the horizon, and the ground colour below it.
#include <glm/glm.hpp>
#include <string>

#include "desktop/gl_program.h"

namespace host {
class Material;
class TextureRegistry;
}  // namespace host

namespace desktop {

class TextureCache;

class SkyRenderer {
 public:
  ~SkyRenderer();
  bool Create(bool es, std::string& error);
  // Draws `sky` for a camera with `viewProj`, leaving the depth buffer as it was; returns the
  // draw calls made. Uses texture unit 0.
  int Draw(const host::Material& sky, const glm::mat4& viewProj, TextureCache& cache,
           host::TextureRegistry& textures) const;

 private:
  struct Uniforms {
    int invViewProj, gradient, skyTint, ground, exposure, horizon;
    void Locate(const GlProgram& p);
  };
  // Without and with a gradient texture.
  struct Variant {
    GlProgram program;
    Uniforms u{};
  };
  Variant variants_[2];
  unsigned vao_ = 0;
};

}  // namespace desktop
