#include "desktop/sky_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <string>

#include "desktop/texture_cache.h"
#include "host/render/material.h"
#include "host/render/texture_registry.h"

namespace desktop {

namespace {

// A triangle covering the screen; the view direction of each pixel picks the sky colour. The
// corners' points on the near and far planes are worked out per vertex: with w = 1 everywhere
// on the triangle, their plain interpolation is exact, and each pixel only divides.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec4 vNear;
out vec4 vFar;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNear = uInvViewProj * vec4(p, -1.0, 1.0);
  vFar = uInvViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// GRADIENT: the material's gradient texture gives the colour (compiled apart: a software
// rasteriser would run both sides of a branch on it).
const char* kSkyFragment = R"(
in vec4 vNear;
in vec4 vFar;
out vec4 fragColor;
uniform sampler2D uGradient;
uniform vec3 uSkyTint;
uniform vec3 uGround;
uniform float uExposure;
uniform float uHorizon;  // how strongly the haze brightens the sky near the horizon
void main() {
  vec3 dir = normalize(vFar.xyz / vFar.w - vNear.xyz / vNear.w);
  float up = dir.y;
#if GRADIENT
  vec3 sky = texture(uGradient, vec2(0.5, clamp(up, 0.0, 1.0))).rgb;
  vec3 horizonColor = texture(uGradient, vec2(0.5, 0.0)).rgb;
#else
  vec3 zenith = uSkyTint * uExposure * 0.8;
  vec3 horizon = mix(vec3(1.0), uSkyTint, 0.35) * min(uExposure, 1.0);
  vec3 sky = mix(horizon, zenith, sqrt(clamp(up, 0.0, 1.0)));
  vec3 horizonColor = sky;
#endif
  // A band of haze along the horizon, lighter than the sky above it.
  float haze = exp(-abs(up) * 9.0) * uHorizon;
  sky = mix(sky, min(horizonColor * 1.25 + vec3(0.04), vec3(1.0)), haze);
  if (up < 0.0) sky = mix(horizonColor, uGround, clamp(-up * 8.0, 0.0, 1.0));
  fragColor = vec4(sky, 1.0);
}
)";

// Property names, made once: a lookup by a literal would build a string per frame.
const std::string kSkyTint = "_SkyTint", kGroundColor = "_GroundColor", kExposure = "_Exposure";

}  // namespace

void SkyRenderer::Uniforms::Locate(const GlProgram& p) {
  invViewProj = p.Uniform("uInvViewProj");
  gradient = p.Uniform("uGradient");
  skyTint = p.Uniform("uSkyTint");
  ground = p.Uniform("uGround");
  exposure = p.Uniform("uExposure");
  horizon = p.Uniform("uHorizon");
}

SkyRenderer::~SkyRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool SkyRenderer::Create(bool es, std::string& error) {
  for (int gradient = 0; gradient < 2; ++gradient) {
    Variant& v = variants_[gradient];
    if (!v.program.Build(kSkyVertex, "#define GRADIENT " + std::to_string(gradient) + "\n" + kSkyFragment, es, error))
      return false;
    v.u.Locate(v.program);
  }
  glGenVertexArrays(1, &vao_);
  return true;
}

int SkyRenderer::Draw(const host::Material& sky, const glm::mat4& viewProj, TextureCache& cache,
                      host::TextureRegistry& textures) const {
  const unsigned gradient = cache.FindTable(sky.mainTexture(), textures);
  const Variant& v = variants_[gradient != 0 ? 1 : 0];
  const Uniforms& u = v.u;
  v.program.Use();
  glDepthMask(GL_FALSE);
  glUniformMatrix4fv(u.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, gradient ? gradient : cache.white());
  glUniform1i(u.gradient, 0);
  const host::Color tint = sky.GetColor(kSkyTint), ground = sky.GetColor(kGroundColor);
  glUniform3f(u.skyTint, tint.r, tint.g, tint.b);
  glUniform3f(u.ground, ground.r, ground.g, ground.b);
  glUniform1f(u.exposure, sky.GetFloat(kExposure));
  glUniform1f(u.horizon, 0.45f);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return 1;
}

}  // namespace desktop
