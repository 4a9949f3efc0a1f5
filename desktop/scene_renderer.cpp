#include "desktop/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "host/core/log.h"
#include "host/engine.h"
#include "host/render/material.h"
#include "host/render/render_system.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"
#include "host/render/texture_registry.h"

namespace desktop {

namespace {

const char* kLitVertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUV;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uMainST;
uniform vec4 uEmissionST;
uniform mat4 uShadowMatrix;
uniform vec2 uShadowTexel;  // x: one texel in world units
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec2 vEmissionUV;
out vec2 vRawUV;
out vec3 vShadow;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUV = aUV * uMainST.xy + uMainST.zw;
  vEmissionUV = aUV * uEmissionST.xy + uEmissionST.zw;
  vRawUV = aUV;
  // Looked up two texels out along the normal, so a curved lit face clears its own depth.
  vec3 n = length(vNormal) > 0.0 ? normalize(vNormal) : vec3(0.0);
  vShadow = (uShadowMatrix * vec4(w.xyz + n * uShadowTexel.x * 2.0, 1.0)).xyz;
  gl_Position = uViewProj * w;
}
)";

// Compiled in variants, with these defined in front of the text:
//   MODE      0 Standard, 1 Unlit, 2 Dissolve. Only Dissolve may discard: a shader that can
//             discard loses early depth testing, and then every hidden pixel is shaded too.
//   POINTS    point and spot lights summed (uPointCount of them are live, the rest zero).
//   MORE_DIRS directional lights after the first (the first is the main light).
//   SHADOW    the main light's shadow map is read.
//   DETAIL    the material's detail map is laid on.
//   FOG       the scene's fog mode (0 none, 1 linear, 2 exponential, 3 exponential squared).
//   MAIN_DIR  a directional light shines; MAIN_TEX, EMISSION_MAP: the material has the texture.
//   SPOTS     some of the point lights are spot lights (their cones are applied).
// A GPU branches past unused work; a software rasteriser runs both sides of every branch for
// all its pixels, so work a draw does not need is left out of its program instead.
const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vEmissionUV;
in vec2 vRawUV;
in vec3 vShadow;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform sampler2D uEmissionTex;
uniform sampler2D uNoiseTex;
uniform float uCutoff;
uniform vec4 uEdgeColor;
uniform float uEdgeWidth;
uniform float uGloss;
uniform float uShininess;    // the highlight's exponent (from uGloss) times log2(e)
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform vec4 uPointPosRange[8];  // xyz: position, w: one over the range squared
uniform vec4 uPointColor[8];     // rgb: colour times intensity, w: the cone's offset
uniform vec4 uPointSpot[8];      // xyz: axis, w: the cone's scale (0 with offset 1: a point light)
uniform int uFogMode;        // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // density, start, end
uniform highp sampler2DShadow uShadowMap;
uniform vec2 uShadowTexel;   // x: world units, y: map coordinates
uniform float uShadowDistance;
uniform sampler2D uDetailTex;
uniform float uDetailScale;  // tiles per unit
uniform float uFlash;        // a hit: the surface glows white for a moment

#if SHADOW
float ShadowAt() {
  vec3 p = vShadow;
  // Two bilinear depth comparisons a texel apart across the diagonal: an edge softened over
  // about three texels for the price of two lookups.
  vec2 t = vec2(uShadowTexel.y, -uShadowTexel.y) * 0.75;
  float s = 0.5 * (texture(uShadowMap, vec3(p.xy + t, p.z)) + texture(uShadowMap, vec3(p.xy - t, p.z)));
  // Outside the map nothing is known: lit. Fades out over the last fifth of the distance
  // shadows cover, so their end is not a line.
  float inside = step(0.0, p.x) * step(p.x, 1.0) * step(0.0, p.y) * step(p.y, 1.0) * step(p.z, 1.0);
  float d = length(uCameraPos - vWorld);
  float fade = clamp((d - uShadowDistance * 0.8) / (uShadowDistance * 0.2), 0.0, 1.0);
  return mix(1.0, s, inside * (1.0 - fade));
}
#endif

void main() {
#if MAIN_TEX
  vec4 albedo = uColor * texture(uMainTex, vUV);
#else
  vec4 albedo = uColor;
#endif
#if EMISSION_MAP
  vec3 emission = uEmission * texture(uEmissionTex, vEmissionUV).rgb;
#else
  vec3 emission = uEmission;
#endif
#if MODE == 2
  float n = texture(uNoiseTex, vRawUV).r;
  if (n < uCutoff) discard;
  if (uCutoff > 0.0 && n < uCutoff + uEdgeWidth) emission += uEdgeColor.rgb * 2.0;
#endif
  vec3 color;
#if MODE == 1
  color = albedo.rgb;
#else
  vec3 N = normalize(vNormal);
  vec3 V = normalize(uCameraPos - vWorld);
  // Quads and planes seen from behind are lit on the side that shows.
  if (dot(N, V) < 0.0) N = -N;
#if DETAIL
  {
    // Projected on the plane the surface faces most, in world units.
    vec3 a = abs(N);
    vec2 uv; vec3 T; vec3 B;
    if (a.y >= a.x && a.y >= a.z) { uv = vWorld.xz; T = vec3(1.0, 0.0, 0.0); B = vec3(0.0, 0.0, 1.0); }
    else if (a.x >= a.z) { uv = vWorld.zy; T = vec3(0.0, 0.0, 1.0); B = vec3(0.0, 1.0, 0.0); }
    else { uv = vWorld.xy; T = vec3(1.0, 0.0, 0.0); B = vec3(0.0, 1.0, 0.0); }
    vec4 d = texture(uDetailTex, uv * uDetailScale);
    albedo.rgb *= 0.55 + 0.9 * d.r;
    N = normalize(N + (d.g - 0.5) * 0.8 * T + (d.b - 0.5) * 0.8 * B);
  }
#endif
  vec3 diffuse = uAmbient;
  vec3 specular = vec3(0.0);
#if MAIN_DIR
  {
    // The main light (uDirColor is zero when the scene has none).
    vec3 L = -uDirDir[0];
    float ndl = max(dot(N, L), 0.0);
#if SHADOW
    float lit = ShadowAt();
#else
    float lit = 1.0;
#endif
    diffuse += uDirColor[0] * ndl * lit;
    // The highlight x^s as e^(s (x - 1)): the same where it shows (x near 1, and for the
    // tight highlights of glossy surfaces everywhere), brighter only by less than a level of
    // the picture's 256 elsewhere, and one exponential per pixel instead of a log and one.
    float ndh = max(dot(N, normalize(L + V)), 0.0);
    specular += uDirColor[0] * (lit * step(0.0001, ndl) * exp2((ndh - 1.0) * uShininess) * uGloss * 0.5);
  }
#endif
#if MORE_DIRS
  for (int i = 1; i < 4; ++i) {
    vec3 L = -uDirDir[i];
    diffuse += uDirColor[i] * max(dot(N, L), 0.0);
  }
#endif
#if POINTS > 0
  for (int i = 0; i < POINTS; ++i) {
    vec3 toLight = uPointPosRange[i].xyz - vWorld;
    float d2 = dot(toLight, toLight);
    float invLength = inversesqrt(max(d2, 1e-8));
    float atten = clamp(1.0 - d2 * uPointPosRange[i].w, 0.0, 1.0);
    atten *= atten;
#if SPOTS
    // The cone's edge: smoothstep from its cosine to a fifth of the way to 1, the step's
    // scale and offset worked out per light, so no pixel divides.
    float t = clamp(-dot(toLight, uPointSpot[i].xyz) * invLength * uPointSpot[i].w + uPointColor[i].w, 0.0, 1.0);
    atten *= t * t * (3.0 - 2.0 * t);
#endif
    diffuse += uPointColor[i].rgb * (max(dot(N, toLight), 0.0) * invLength * atten);
  }
#endif
  color = albedo.rgb * diffuse + specular;
#endif
  color += emission;
  color = mix(color, vec3(1.0, 0.95, 0.9), uFlash);
#if FOG
  {
    float d = length(uCameraPos - vWorld);
#if FOG == 1
    float f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG == 2
    float f = exp(-uFogParams.x * d);
#else
    float k = uFogParams.x * d;
    float f = exp(-k * k);
#endif
    color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
  }
#endif
  fragColor = vec4(color, albedo.a);
}
)";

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

// Property names, made once: every lookup by a literal would build a string per draw.
const std::string kColor = "_Color", kMainTex = "_MainTex", kEmissionColor = "_EmissionColor",
                  kEmissionMap = "_EmissionMap", kNoiseTex = "_NoiseTex", kCutoff = "_Cutoff",
                  kEdgeColor = "_EdgeColor", kEdgeWidth = "_EdgeWidth", kGlossiness = "_Glossiness",
                  kDetailMap = "_DetailMap", kDetailScale = "_DetailScale", kMode = "_Mode",
                  kAlphaBlend = "_ALPHABLEND_ON", kAlphaPremultiply = "_ALPHAPREMULTIPLY_ON", kSkyTint = "_SkyTint",
                  kGroundColor = "_GroundColor", kExposure = "_Exposure";

glm::mat4 ToGlm(const host::Matrix4x4& m) { return glm::make_mat4(m.m); }
glm::vec3 ToGlm(const host::Vector3& v) { return {v.x, v.y, v.z}; }

bool WantsBlending(const host::Material& m) {
  if (m.color().a >= 0.999f) return false;
  if (m.shader() && m.shader()->name() == "Unlit") return true;
  return m.IsKeywordEnabled(kAlphaBlend) || m.IsKeywordEnabled(kAlphaPremultiply) ||
         (m.HasProperty(kMode) && m.GetFloat(kMode) >= 2);
}

// A camera's GL view (the engine's view space looks down +Z, GL's down -Z) and its projection
// between the given planes.
glm::mat4 CameraView(const host::CameraItem& camera) {
  const glm::mat4 cameraToWorld = ToGlm(host::Matrix4x4::TRS(camera.position, camera.rotation, {1, 1, 1}));
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
}

glm::mat4 CameraProjection(const host::CameraItem& camera, float aspect, float nearPlane, float farPlane) {
  if (camera.orthographic) {
    const float h = camera.orthographicSize;
    return glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  }
  return glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
}

// The distance past which the scene's fog leaves nothing of a surface's own colour (less than
// 1/256 of it): what lies wholly beyond it is not drawn. Infinite without fog.
float FullyFoggedDistance(const host::RenderSettingsData& s) {
  constexpr float kInfinite = std::numeric_limits<float>::infinity();
  if (!s.fog) return kInfinite;
  const float ln256 = std::log(256.0f);
  switch (s.fogMode) {
    case host::FogMode::Linear:
      return s.fogEndDistance > s.fogStartDistance ? s.fogEndDistance : kInfinite;
    case host::FogMode::Exponential:
      return s.fogDensity > 0 ? ln256 / s.fogDensity : kInfinite;
    case host::FogMode::ExponentialSquared:
      return s.fogDensity > 0 ? std::sqrt(ln256) / s.fogDensity : kInfinite;
  }
  return kInfinite;
}

bool Declares(const host::Material& m, const std::string& property) {
  return m.shader() && m.shader()->FindProperty(property);
}

}  // namespace

struct Frustum {
  glm::vec4 planes[6];
  explicit Frustum(const glm::mat4& m) {
    for (int i = 0; i < 3; ++i) {
      glm::vec4 row(m[0][i], m[1][i], m[2][i], m[3][i]);
      glm::vec4 w(m[0][3], m[1][3], m[2][3], m[3][3]);
      planes[i * 2] = w + row;
      planes[i * 2 + 1] = w - row;
    }
    for (auto& p : planes) p /= glm::length(glm::vec3(p));
  }
  bool Visible(const glm::vec3& centre, float radius) const {
    for (const auto& p : planes)
      if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
    return true;
  }
};

bool SceneRenderer::BuildLit(LitProgram& lp, const LitKey& k, std::string& error) {
  lp.tried = true;
  lp.key = k.Packed();
  auto define = [](const char* name, int value) {
    return std::string("#define ") + name + " " + std::to_string(value) + "\n";
  };
  const std::string defines = define("MODE", k.mode) + define("POINTS", kPointBuckets[k.pointBucket]) +
                              define("FOG", k.fog) + define("MAIN_DIR", k.mainDir) + define("MORE_DIRS", k.moreDirs) +
                              define("SHADOW", k.shadow) + define("DETAIL", k.detail) + define("MAIN_TEX", k.mainTex) +
                              define("EMISSION_MAP", k.emissionMap) + define("SPOTS", k.spots);
  lp.ok = lp.program.Build(kLitVertex, defines + kLitFragment, es_, error);
  if (!lp.ok) return false;
  const GlProgram& p = lp.program;
  lp.u = {
      p.Uniform("uModel"),         p.Uniform("uViewProj"),    p.Uniform("uNormalMatrix"),   p.Uniform("uMainST"),
      p.Uniform("uEmissionST"),    p.Uniform("uColor"),       p.Uniform("uMainTex"),        p.Uniform("uEmission"),
      p.Uniform("uEmissionTex"),   p.Uniform("uNoiseTex"),    p.Uniform("uCutoff"),         p.Uniform("uEdgeColor"),
      p.Uniform("uEdgeWidth"),     p.Uniform("uGloss"),       p.Uniform("uAmbient"),        p.Uniform("uCameraPos"),
      p.Uniform("uDirCount"),      p.Uniform("uDirDir"),      p.Uniform("uDirColor"),       p.Uniform("uPointCount"),
      p.Uniform("uPointPosRange"), p.Uniform("uPointColor"),  p.Uniform("uPointSpot"),      p.Uniform("uFogMode"),
      p.Uniform("uFogColor"),      p.Uniform("uFogParams"),   p.Uniform("uShadowOn"),       p.Uniform("uShadowMap"),
      p.Uniform("uShadowMatrix"),  p.Uniform("uShadowTexel"), p.Uniform("uShadowDistance"), p.Uniform("uDetailTex"),
      p.Uniform("uDetailScale"),   p.Uniform("uFlash"),       p.Uniform("uShininess")};
  // Texture units stay fixed: 0 main, 1 emission, 2 noise, 3 detail, 4 shadow map.
  p.Use();
  glUniform1i(lp.u.mainTex, 0);
  glUniform1i(lp.u.emissionTex, 1);
  glUniform1i(lp.u.noiseTex, 2);
  glUniform1i(lp.u.detailTex, 3);
  glUniform1i(lp.u.shadowMap, 4);
  lp.camera = 0;
  return true;
}

SceneRenderer::LitProgram* SceneRenderer::UseLit(const LitKey& wanted) {
  LitKey k = wanted;
  if (k.mode == 1) k.pointBucket = 0, k.mainDir = k.moreDirs = k.shadow = k.detail = false;  // unlit: no lights
  const int packed = k.Packed();
  LitProgram* found = nullptr;
  for (const auto& p : lit_)
    if (p->key == packed) found = p.get();
  if (!found) {
    lit_.push_back(std::make_unique<LitProgram>());
    found = lit_.back().get();
    std::string error;
    if (!BuildLit(*found, k, error)) host::Debug::LogError("desktop: a lit shader variant failed to build: " + error);
    current_ = nullptr;
  }
  LitProgram& lp = *found;
  if (!lp.ok) return nullptr;
  if (current_ != &lp) {
    lp.program.Use();
    current_ = &lp;
  }
  if (lp.camera != cameraSerial_) {
    // This camera's values, the first time the program draws for it.
    const LitUniforms& u = lp.u;
    const CameraValues& c = cam_;
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
    glUniform3f(u.cameraPos, c.position.x, c.position.y, c.position.z);
    glUniform3f(u.ambient, c.ambient.x, c.ambient.y, c.ambient.z);
    glUniform1i(u.fogMode, c.fogMode);
    glUniform3f(u.fogColor, c.fogColor.x, c.fogColor.y, c.fogColor.z);
    glUniform3f(u.fogParams, c.fogParams.x, c.fogParams.y, c.fogParams.z);
    glUniform1i(u.dirCount, c.dirCount);
    glUniform3fv(u.dirDir, 4, c.dirDir);
    glUniform3fv(u.dirColor, 4, c.dirColor);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, glm::value_ptr(c.shadowMatrix));
    glUniform2f(u.shadowTexel, c.shadowTexel[0], c.shadowTexel[1]);
    glUniform1f(u.shadowDistance, c.shadowDistance);
    lp.camera = cameraSerial_;
  }
  return &lp;
}

bool SceneRenderer::Create(bool es, std::string& error) {
  es_ = es;
  // The plainest variant of each kind now, so a driver that refuses the shaders says so at once.
  lit_.reserve(64);
  for (int mode = 0; mode < 3; ++mode) {
    LitKey k;
    k.mode = mode;
    lit_.push_back(std::make_unique<LitProgram>());
    if (!BuildLit(*lit_.back(), k, error)) return false;
  }
  if (!sky_.Build(kSkyVertex, kSkyFragment, es, error)) return false;
  if (!streaks_.Create(es, error)) return false;
  if (!shadows_.Create(es, error)) return false;
  su_ = {sky_.Uniform("uInvViewProj"), sky_.Uniform("uHasGradient"), sky_.Uniform("uGradient"),
         sky_.Uniform("uSkyTint"),     sky_.Uniform("uGround"),      sky_.Uniform("uExposure"),
         sky_.Uniform("uHorizon")};
  meshes_.Create();
  textures_.Create();
  glGenVertexArrays(1, &skyVao_);
  return true;
}

void SceneRenderer::DrawEngine(host::Engine& engine, host::RenderSystem& render, int width, int height) {
  render.BuildFrame(frame_);
  rigs_.Apply(frame_);
  SceneEffects::Gather(engine, frame_, effects_);
  combat_.Update(engine, effects_, rigs_);
  Draw(frame_, render.textures(), width, height, engine.clock().frameCount(), &effects_);
}

void SceneRenderer::Draw(const host::RenderFrame& frame, host::TextureRegistry& textures, int width, int height,
                         uint64_t frameNumber, const SceneEffects* effects) {
  stats_ = {};
  liveTargets_.clear();
  pixelLights_ = std::clamp(frame.quality.pixelLightCount, 0, 8);
  textures_.SetTrilinear(frame.quality.trilinear);
  const float scale = std::clamp(frame.quality.renderScale, 0.25f, 1.0f);
  const bool scaled = scale < 0.999f;
  unsigned screen = 0;
  int sw = width, sh = height;
  if (scaled) {
    screen = scaled_.Bind(width, height, scale);
    sw = scaled_.width();
    sh = scaled_.height();
  }
  bool screenCamera = false;
  for (const host::CameraItem& c : frame.cameras) {
    if (c.target) {
      liveTargets_.push_back(c.target);
      GpuTarget& t = textures_.Target(*c.target);
      DrawCamera(c, frame, textures, t.framebuffer, t.width, t.height, false, effects);
      textures_.Publish(c.target->name(), t.color);
      c.target->renderedFrame = frameNumber;
    } else {
      screenCamera = true;
      DrawCamera(c, frame, textures, screen, sw, sh, true, effects);
    }
  }
  if (!screenCamera) {
    // No camera draws to the screen: a default view from above and behind the origin.
    host::CameraItem fallback;
    fallback.position = {0, 3, -10};
    fallback.rotation = host::Quaternion::Euler(10, 0, 0);
    fallback.clearFlags = host::CameraClearFlags::Skybox;
    fallback.backgroundColor = {0.192f, 0.302f, 0.475f, 1};
    DrawCamera(fallback, frame, textures, screen, sw, sh, true, effects);
  }
  textures_.ForgetTargetsExcept(liveTargets_);
  if (scaled) scaled_.Present(0, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
}

void SceneRenderer::Collect(const host::RenderItem& item, const Frustum& frustum, const glm::vec3& eye) {
  if (item.hidden) return;
  const GpuMesh& mesh = meshes_.Get(item.mesh);
  const glm::mat4 model = ToGlm(item.localToWorld);
  const glm::vec3 centre(model[3]);
  const float scale =
      std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
  const float radius = mesh.radius * scale;
  const float distance = glm::length(centre - eye);
  // Out of view, too small to cover a pixel (a far figure's buttons and buckles), or wholly
  // inside the fog.
  if (!frustum.Visible(centre, radius) || radius < distance * minPixelAngle_ || distance - radius > fogReach_) {
    ++stats_.culled;
    return;
  }
  bool any = false;
  for (const host::Material* m : item.materials) {
    if (!m) continue;
    any = true;
    auto& list = WantsBlending(*m) ? blended_ : opaque_;
    list.push_back({&item, m, &mesh, model, centre, radius, distance, static_cast<int>(list.size())});
  }
  if (!any) ++stats_.culled;  // no material: nothing to draw with
}

void SceneRenderer::RenderShadows(const host::CameraItem& camera, const host::RenderFrame& frame, float aspect,
                                  const glm::vec3& lightDir) {
  // The slice of this camera's view that shadows cover, as eight world corners.
  const float nearPlane = std::max(camera.nearClipPlane, 0.001f);
  const float farPlane = std::max(std::min(camera.farClipPlane, frame.quality.shadowDistance), nearPlane + 0.01f);
  const glm::mat4 inv = glm::inverse(CameraProjection(camera, aspect, nearPlane, farPlane) * CameraView(camera));
  glm::vec3 corners[8];
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 p = inv * glm::vec4(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1, 1);
    corners[i] = glm::vec3(p) / p.w;
  }
  const int size = std::clamp(frame.quality.shadowMapSize, 256, 4096);
  const glm::mat4 lightViewProj = ShadowMap::Fit(corners, lightDir, size);
  const Frustum lightFrustum(lightViewProj);

  const float rowLength = glm::length(glm::vec3(lightViewProj[0][0], lightViewProj[1][0], lightViewProj[2][0]));
  // The box is 2r across and the projection's first row is 1/r long (the view only turns).
  shadowWorldTexel_ = rowLength > 0 ? 2.0f / (rowLength * size) : 0.0f;
  const float minCaster = shadowWorldTexel_ * 1.5f;
  casters_.clear();
  auto cast = [&](const host::RenderItem& item) {
    if (item.hidden) return;
    bool opaque = false;
    for (const host::Material* m : item.materials)
      if (m && !WantsBlending(*m)) opaque = true;
    if (!opaque) return;
    const GpuMesh& mesh = meshes_.Get(item.mesh);
    // Planes and quads are floors, screens and decals: nothing stands under them to shade.
    if (mesh.twoSided) return;
    const glm::mat4 model = ToGlm(item.localToWorld);
    const float scale = std::max(
        {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
    // Casters smaller than a couple of texels throw no shadow the map could hold.
    if (mesh.radius * scale < minCaster || !lightFrustum.Visible(glm::vec3(model[3]), mesh.radius * scale)) return;
    casters_.push_back({&mesh, model, glm::determinant(glm::mat3(model)) < 0});
  };
  for (const host::RenderItem& item : frame.renderers) cast(item);
  for (const host::RenderItem& item : rigs_.parts()) cast(item);
  stats_.shadowCasters += static_cast<int>(casters_.size());
  stats_.shadowDraws +=
      shadows_.Render(size, lightViewProj, ShadowMap::Footprint(corners, lightViewProj, size), casters_);

  // From world to the map's [0, 1] texture and depth coordinates.
  const glm::mat4 bias = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
  shadowMatrix_ = bias * lightViewProj;
  shadowDistance_ = farPlane;
  shadowReady_ = true;
}

void SceneRenderer::DrawCamera(const host::CameraItem& camera, const host::RenderFrame& frame,
                               host::TextureRegistry& textures, unsigned framebuffer, int width, int height,
                               bool screen, const SceneEffects* effects) {
  ++stats_.cameras;
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  const glm::mat4 view = CameraView(camera);
  const float nearPlane = std::max(camera.nearClipPlane, 0.001f);
  const float farPlane = std::max(camera.farClipPlane, nearPlane + 0.01f);
  const glm::mat4 proj = CameraProjection(camera, aspect, nearPlane, farPlane);
  const glm::mat4 viewProj = proj * view;
  const glm::vec3 eye = ToGlm(camera.position);
  const Frustum frustum(viewProj);
  // Half a pixel's angle: an object whose radius is below it at its distance covers no pixel.
  minPixelAngle_ = camera.orthographic ? 0.0f
                                       : std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f) /
                                             std::max(height, 1) * 1.0f;

  // Lights: every directional one (up to 4, brightest first: the first casts the shadows), the
  // point and spot lights whose reach touches the view.
  dirs_.clear();
  points_.clear();
  fogReach_ = FullyFoggedDistance(frame.settings);
  for (const host::LightItem& l : frame.lights) {
    if (l.intensity <= 0) continue;
    const float range = std::max(l.range, 0.01f);
    if (l.type == host::LightType::Directional) {
      dirs_.push_back(&l);
    } else if (frustum.Visible(ToGlm(l.position), range) && glm::length(ToGlm(l.position) - eye) - range <= fogReach_) {
      points_.push_back(&l);
    } else {
      ++stats_.culled;
    }
  }
  // Brightest first; ties keep the scene's order (an insertion sort, which needs no buffer).
  for (size_t i = 1; i < dirs_.size(); ++i)
    for (size_t j = i; j > 0 && dirs_[j]->intensity > dirs_[j - 1]->intensity; --j) std::swap(dirs_[j], dirs_[j - 1]);
  if (dirs_.size() > 4) dirs_.resize(4);
  stats_.lights += static_cast<int>(points_.size());

  // Shadows only for the screen's cameras: the small texture cameras go without.
  shadowReady_ = false;
  if (screen && frame.quality.shadows && frame.quality.shadowDistance > 0 && !dirs_.empty())
    RenderShadows(camera, frame, aspect, glm::normalize(ToGlm(dirs_[0]->direction) + glm::vec3(0, 0, 1e-6f)));

  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  // Clear.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  const bool skybox = camera.clearFlags == host::CameraClearFlags::Skybox && frame.skybox;
  const host::Color bg = camera.backgroundColor;
  switch (camera.clearFlags) {
    case host::CameraClearFlags::Skybox:
    case host::CameraClearFlags::SolidColor:
      glClearColor(bg.r, bg.g, bg.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case host::CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case host::CameraClearFlags::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // The camera's values, given to each lit program the first time it draws for this camera.
  ++cameraSerial_;
  current_ = nullptr;
  cam_ = {};
  cam_.viewProj = viewProj;
  cam_.position = eye;
  const host::RenderSettingsData& s = frame.settings;
  cam_.ambient = {s.ambientLight.r, s.ambientLight.g, s.ambientLight.b};
  cam_.fogMode = s.fog ? static_cast<int>(s.fogMode) : 0;
  cam_.fogColor = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
  cam_.fogParams = {s.fogDensity, s.fogStartDistance, s.fogEndDistance};
  cam_.dirCount = static_cast<int>(dirs_.size());
  for (size_t i = 0; i < dirs_.size(); ++i) {
    const glm::vec3 d = glm::normalize(ToGlm(dirs_[i]->direction) + glm::vec3(0, 0, 1e-6f));
    for (int k = 0; k < 3; ++k) cam_.dirDir[i * 3 + k] = d[k];
    const host::Color c = dirs_[i]->color * dirs_[i]->intensity;
    cam_.dirColor[i * 3] = c.r, cam_.dirColor[i * 3 + 1] = c.g, cam_.dirColor[i * 3 + 2] = c.b;
  }
  if (shadowReady_) {
    cam_.shadowMatrix = shadowMatrix_;
    // One texel of the map: in world units (the map spans the fitted box) and in map units.
    cam_.shadowTexel[0] = shadowWorldTexel_;
    cam_.shadowTexel[1] = 1.0f / shadows_.size();
    cam_.shadowDistance = shadowDistance_;
  }
  glActiveTexture(GL_TEXTURE4);
  glBindTexture(GL_TEXTURE_2D, shadowReady_ ? shadows_.texture() : 0);
  opaque_.clear();
  blended_.clear();
  for (const host::RenderItem& item : frame.renderers) Collect(item, frustum, eye);
  for (const host::RenderItem& item : rigs_.parts()) Collect(item, frustum, eye);
  // Opaque near to far, so hidden pixels fail the depth test before shading; blended far to
  // near. Equal distances keep the order they were gathered in (std::sort with the order as
  // the tie-break: stable, and unlike std::stable_sort it takes no buffer from the heap).
  std::sort(opaque_.begin(), opaque_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  std::sort(blended_.begin(), blended_.end(), [](const DrawItem& a, const DrawItem& b) {
    return a.distance != b.distance ? a.distance > b.distance : a.order < b.order;
  });

  for (const DrawItem& d : opaque_) DrawOne(d, textures);
  glDisable(GL_CULL_FACE);

  // The sky goes after the opaque objects, at the far plane, so only pixels it shows are shaded.
  if (skybox) {
    const host::Material& sky = *frame.skybox;
    sky_.Use();
    glDepthMask(GL_FALSE);
    glUniformMatrix4fv(su_.invViewProj, 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    const std::string gradient = sky.mainTexture();
    glUniform1i(su_.hasGradient, !gradient.empty() && textures.Has(gradient) ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(gradient, textures));
    glUniform1i(su_.gradient, 0);
    const host::Color tint = sky.GetColor(kSkyTint), ground = sky.GetColor(kGroundColor);
    glUniform3f(su_.skyTint, tint.r, tint.g, tint.b);
    glUniform3f(su_.ground, ground.r, ground.g, ground.b);
    glUniform1f(su_.exposure, sky.GetFloat(kExposure));
    glUniform1f(su_.horizon, 0.45f);
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    current_ = nullptr;
  }
  if (!blended_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const DrawItem& d : blended_) DrawOne(d, textures);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (effects) stats_.drawCalls += streaks_.Draw(*effects, glm::value_ptr(viewProj), camera.position);
  if (screen) stats_.drawCalls += streaks_.DrawGlows(combat_.glows(), glm::value_ptr(viewProj), camera.position);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

void SceneRenderer::DrawOne(const DrawItem& d, host::TextureRegistry& textures) {
  const host::Material& m = *d.material;
  const std::string* shader = m.shader() ? &m.shader()->name() : nullptr;
  const int mode = shader && (*shader == "Unlit" || *shader == "UI/Default") ? 1
                   : shader && *shader == "Dissolve"                         ? 2
                                                                             : 0;
  // The point and spot lights that reach this object, as many as the quality level lights per
  // object.
  const host::LightItem* chosen[8];
  float reach[8];
  int count = 0;
  if (mode != 1) {
    for (const host::LightItem* l : points_) {
      const float gap = glm::length(ToGlm(l->position) - d.centre) - d.radius;
      if (gap > l->range) continue;
      // Nearest the object first; among lights inside a large one (a floor), those nearest
      // the camera, whose pools the player sees.
      const float rank = std::max(gap, 0.0f) + 0.25f * glm::length(ToGlm(l->position) - cam_.position);
      int at;
      if (count < pixelLights_)
        at = count++;
      else if (pixelLights_ > 0 && rank < reach[pixelLights_ - 1])
        at = pixelLights_ - 1;
      else
        continue;
      for (; at > 0 && reach[at - 1] > rank; --at) chosen[at] = chosen[at - 1], reach[at] = reach[at - 1];
      chosen[at] = l;
      reach[at] = rank;
    }
  }
  int bucket = 0;
  while (kPointBuckets[bucket] < count) ++bucket;
  bool spots = false;
  for (int i = 0; i < count; ++i) spots = spots || chosen[i]->type == host::LightType::Spot;
  const float detail = mode != 1 && Declares(m, kDetailScale) ? m.GetFloat(kDetailScale) : 0.0f;
  LitKey key;
  key.mode = mode;
  key.pointBucket = bucket;
  key.fog = std::clamp(cam_.fogMode, 0, 3);
  key.mainDir = !dirs_.empty();
  key.moreDirs = dirs_.size() > 1;
  key.shadow = shadowReady_;
  key.detail = detail > 0;
  key.spots = spots;
  const std::string mainTex = m.GetTexture(kMainTex);
  key.mainTex = !mainTex.empty() && textures_.Find(mainTex, textures) != textures_.white();
  const std::string emissionMap = Declares(m, kEmissionMap) ? m.GetTexture(kEmissionMap) : std::string();
  key.emissionMap = !emissionMap.empty() && textures_.Find(emissionMap, textures) != textures_.white();
  LitProgram* program = UseLit(key);
  if (!program) return;
  const LitUniforms& u = program->u;
  // Closed meshes show only their front faces; a mirrored model turns its winding round.
  if (d.mesh->twoSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(glm::determinant(glm::mat3(d.model)) < 0 ? GL_CW : GL_CCW);
  }
  glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(d.model));
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  const host::Color c = m.GetColor(kColor);
  glUniform4f(u.color, c.r, c.g, c.b, c.a);
  const host::Vector2 off = m.GetTextureOffset(kMainTex), sc = m.GetTextureScale(kMainTex);
  glUniform4f(u.mainST, sc.x, sc.y, off.x, off.y);
  if (key.mainTex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(mainTex, textures));
  }
  host::Color e(0, 0, 0, 1);
  if (m.HasProperty(kEmissionColor) || Declares(m, kEmissionColor)) e = m.GetColor(kEmissionColor);
  glUniform3f(u.emission, e.r, e.g, e.b);
  if (key.emissionMap) {
    const host::Vector2 eoff = m.GetTextureOffset(kEmissionMap), esc = m.GetTextureScale(kEmissionMap);
    glUniform4f(u.emissionST, esc.x, esc.y, eoff.x, eoff.y);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(emissionMap, textures));
  }
  if (mode == 2) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(m.GetTexture(kNoiseTex), textures));
    glUniform1f(u.cutoff, m.GetFloat(kCutoff));
    const host::Color edge = m.GetColor(kEdgeColor);
    glUniform4f(u.edgeColor, edge.r, edge.g, edge.b, edge.a);
    glUniform1f(u.edgeWidth, m.GetFloat(kEdgeWidth));
  }
  if (detail > 0) {
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(m.GetTexture(kDetailMap), textures));
    glUniform1f(u.detailScale, detail);
  }
  const float gloss = Declares(m, kGlossiness) ? m.GetFloat(kGlossiness) : 0.0f;
  glUniform1f(u.gloss, gloss);
  glUniform1f(u.shininess, std::exp2(10.0f * gloss + 1.0f) * 1.44269504f);
  glUniform1f(u.flash, combat_.FlashOf(d.item->renderer));

  if (count > 0) {
    // The variant sums kPointBuckets[bucket] lights: the unused ones are black.
    const int n = kPointBuckets[bucket];
    float pr[32] = {}, pc[32] = {}, ps[32] = {};
    for (int i = 0; i < n; ++i) pr[i * 4 + 3] = 1, pc[i * 4 + 3] = 1;
    for (int i = 0; i < count; ++i) {
      const host::LightItem& l = *chosen[i];
      const float range = std::max(l.range, 0.01f);
      pr[i * 4] = l.position.x, pr[i * 4 + 1] = l.position.y, pr[i * 4 + 2] = l.position.z;
      pr[i * 4 + 3] = 1.0f / (range * range);
      const host::Color lc = l.color * l.intensity;
      pc[i * 4] = lc.r, pc[i * 4 + 1] = lc.g, pc[i * 4 + 2] = lc.b, pc[i * 4 + 3] = 1;
      const glm::vec3 dir = glm::normalize(ToGlm(l.direction) + glm::vec3(0, 0, 1e-6f));
      ps[i * 4] = dir.x, ps[i * 4 + 1] = dir.y, ps[i * 4 + 2] = dir.z;
      if (l.type == host::LightType::Spot) {
        // smoothstep(edge, edge + 0.2 (1 - edge), c) as clamp(c * scale + offset).
        const float edge = std::cos(glm::radians(l.spotAngle * 0.5f));
        const float scale = 1.0f / std::max(0.2f * (1.0f - edge), 1e-4f);
        ps[i * 4 + 3] = scale;
        pc[i * 4 + 3] = -edge * scale;
      }
    }
    glUniform4fv(u.pointPosRange, n, pr);
    glUniform4fv(u.pointColor, n, pc);
    glUniform4fv(u.pointSpot, n, ps);
  }
  glBindVertexArray(d.mesh->vao);
  glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.triangles += d.mesh->indexCount / 3;
}

}  // namespace desktop
