#include "desktop/sky_renderer.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>

#include "desktop/texture_cache.h"
#include "host/render/material.h"
#include "host/render/texture_registry.h"

namespace desktop {

namespace {

// A triangle covering the screen; the view direction of each pixel picks the sky colour.
const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform int uHasGradient;
uniform sampler2D uGradient;
uniform vec3 uSkyTint;
uniform vec3 uGround;
uniform float uExposure;
uniform float uHorizon;  // how strongly the haze brightens the sky near the horizon
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 sky;
  if (uHasGradient == 1) {
    sky = texture(uGradient, vec2(0.5, clamp(up, 0.0, 1.0))).rgb;
  } else {
    vec3 zenith = uSkyTint * uExposure * 0.8;
    vec3 horizon = mix(vec3(1.0), uSkyTint, 0.35) * min(uExposure, 1.0);
    sky = mix(horizon, zenith, sqrt(clamp(up, 0.0, 1.0)));
  }
  vec3 horizonColor = uHasGradient == 1 ? texture(uGradient, vec2(0.5, 0.0)).rgb : sky;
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
  hasGradient = p.Uniform("uHasGradient");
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
  if (!program_.Build(kSkyVertex, kSkyFragment, es, error)) return false;
  u_.Locate(program_);
  glGenVertexArrays(1, &vao_);
  return true;
}

int SkyRenderer::Draw(const host::Material& sky, const glm::mat4& viewProj, TextureCache& cache,
                      host::TextureRegistry& textures) const {
  program_.Use();
  glDepthMask(GL_FALSE);
  glUniformMatrix4fv(u_.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  const std::string gradient = sky.mainTexture();
  glUniform1i(u_.hasGradient, !gradient.empty() && textures.Has(gradient) ? 1 : 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, cache.Find(gradient, textures));
  glUniform1i(u_.gradient, 0);
  const host::Color tint = sky.GetColor(kSkyTint), ground = sky.GetColor(kGroundColor);
  glUniform3f(u_.skyTint, tint.r, tint.g, tint.b);
  glUniform3f(u_.ground, ground.r, ground.g, ground.b);
  glUniform1f(u_.exposure, sky.GetFloat(kExposure));
  glUniform1f(u_.horizon, 0.45f);
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
  return 1;
}

}  // namespace desktop
