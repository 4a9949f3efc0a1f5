#include "desktop/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <limits>

#include "desktop/shader_kind.h"
#include "host/core/log.h"
#include "host/engine.h"
#include "host/render/material.h"
#include "host/render/render_system.h"
#include "host/render/renderer.h"
#include "host/render/texture.h"
#include "host/render/texture_registry.h"

namespace desktop {

namespace {

// Property names, made once: every lookup by a literal would build a string per draw.
const std::string kColor = "_Color", kMainTex = "_MainTex", kEmissionColor = "_EmissionColor",
                  kEmissionMap = "_EmissionMap", kNoiseTex = "_NoiseTex", kCutoff = "_Cutoff",
                  kEdgeColor = "_EdgeColor", kEdgeWidth = "_EdgeWidth", kGlossiness = "_Glossiness",
                  kDetailMap = "_DetailMap", kDetailScale = "_DetailScale";

glm::mat4 ToGlm(const host::Matrix4x4& m) { return glm::make_mat4(m.m); }
glm::vec3 ToGlm(const host::Vector3& v) { return {v.x, v.y, v.z}; }

// A light's direction, never quite zero.
glm::vec3 DirectionOf(const host::LightItem& l) { return glm::normalize(ToGlm(l.direction) + glm::vec3(0, 0, 1e-6f)); }

// A light that adds nothing (black, uncut), for a variant's unused lights and an instance no
// light reaches.
void PackNoLight(float* posRange, float* color, float* spot) {
  std::fill(posRange, posRange + 4, 0.0f), std::fill(color, color + 4, 0.0f), std::fill(spot, spot + 4, 0.0f);
  posRange[3] = color[3] = 1;
}

// A point or spot light as the lit shader takes it: position and one over the range squared;
// colour times intensity and the cone's offset; axis and the cone's scale (a point light's
// offset 1 and scale 0 leave it uncut).
void PackLight(const host::LightItem& l, float* posRange, float* color, float* spot) {
  const float range = std::max(l.range, 0.01f);
  posRange[0] = l.position.x, posRange[1] = l.position.y, posRange[2] = l.position.z;
  posRange[3] = 1.0f / (range * range);
  const host::Color lc = l.color * l.intensity;
  color[0] = lc.r, color[1] = lc.g, color[2] = lc.b, color[3] = 1;
  const glm::vec3 dir = DirectionOf(l);
  spot[0] = dir.x, spot[1] = dir.y, spot[2] = dir.z, spot[3] = 0;
  if (l.type == host::LightType::Spot) {
    // smoothstep(edge, edge + 0.2 (1 - edge), c) as clamp(c * scale + offset).
    const float edge = std::cos(glm::radians(l.spotAngle * 0.5f));
    const float scale = 1.0f / std::max(0.2f * (1.0f - edge), 1e-4f);
    spot[3] = scale;
    color[3] = -edge * scale;
  }
}

// The largest of a model matrix's axis scales: what a mesh's bounding radius grows by.
float LargestScale(const glm::mat4& model) {
  return std::max(
      {glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])), glm::length(glm::vec3(model[2]))});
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

LitProgram* SceneRenderer::UseLit(const LitKey& wanted) {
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
    if (!found->Build(k, es_, error)) host::Debug::LogError("desktop: a lit shader variant failed to build: " + error);
    current_ = nullptr;
  }
  LitProgram& lp = *found;
  if (!lp.ok) return nullptr;
  if (current_ != &lp) {
    lp.program.Use();
    current_ = &lp;
  }
  // This camera's values, the first time the program draws for it.
  if (lp.camera != cameraSerial_) lp.SetCamera(cam_, cameraSerial_);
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
    if (!lit_.back()->Build(k, es_, error)) return false;
  }
  if (!sky_.Create(es, error)) return false;
  if (!streaks_.Create(es, error)) return false;
  if (!shadows_.Create(es, error)) return false;
  meshes_.Create();
  textures_.Create();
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
  detailMaps_ = frame.quality.detailMaps;
  const float scale = std::clamp(renderScale_ > 0 ? renderScale_ : frame.quality.renderScale, 0.25f, 1.0f);
  stats_.renderScale = scale;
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
      DrawCamera(c, frame, textures, {t.framebuffer, t.width, t.height, false}, effects);
      textures_.Publish(c.target->name(), t.color);
      c.target->renderedFrame = frameNumber;
    } else {
      screenCamera = true;
      DrawCamera(c, frame, textures, {screen, sw, sh, true}, effects);
    }
  }
  if (!screenCamera) {
    // No camera draws to the screen: a default view from above and behind the origin.
    host::CameraItem fallback;
    fallback.position = {0, 3, -10};
    fallback.rotation = host::Quaternion::Euler(10, 0, 0);
    fallback.clearFlags = host::CameraClearFlags::Skybox;
    fallback.backgroundColor = {0.192f, 0.302f, 0.475f, 1};
    DrawCamera(fallback, frame, textures, {screen, sw, sh, true}, effects);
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
  const float radius = mesh.radius * LargestScale(model);
  const float distance = glm::length(centre - eye);
  // Out of view, too small to cover a pixel (a far figure's buttons and buckles), or wholly
  // inside the fog.
  if (!frustum.Visible(centre, radius) || radius < distance * minPixelAngle_ || distance - radius > fogReach_) {
    ++stats_.culled;
    return;
  }
  // minPixelAngle_ is half a pixel's angle.
  const GpuMesh* drawn = DetailFor(mesh, radius, distance * minPixelAngle_ * 2);
  const bool mirrored = glm::determinant(glm::mat3(model)) < 0;
  bool any = false;
  for (const host::Material* m : item.materials) {
    if (!m) continue;
    any = true;
    auto& list = WantsBlending(*m) ? blended_ : opaque_;
    list.push_back({&item, m, drawn, model, centre, radius, distance, static_cast<int>(list.size()), mirrored});
  }
  if (!any) ++stats_.culled;  // no material: nothing to draw with
}

const GpuMesh* SceneRenderer::DetailFor(const GpuMesh& mesh, float radius, float pixel) {
  // A round shape this small shows none of the full mesh's roundness: its low-detail versions
  // draw the same shape for a fraction of the vertices, which a software rasteriser or a
  // phone's vertex budget pays per figure, at every quality level.
  const GpuMesh* drawn = &mesh;
  while (drawn->lowDetail && radius < drawn->lowDetailPixels * pixel) drawn = drawn->lowDetail;
  return drawn;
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
    const float radius = mesh.radius * LargestScale(model);
    // Casters smaller than a couple of texels throw no shadow the map could hold.
    if (radius < minCaster || !lightFrustum.Visible(glm::vec3(model[3]), radius)) return;
    // In the map too, a part a few texels wide shows no roundness.
    casters_.push_back({DetailFor(mesh, radius, shadowWorldTexel_), model, glm::determinant(glm::mat3(model)) < 0});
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

SceneRenderer::CameraSetup SceneRenderer::SetUpCamera(const host::CameraItem& camera, const host::RenderFrame& frame,
                                                      const Target& target) {
  CameraSetup c;
  c.aspect = target.height > 0 ? static_cast<float>(target.width) / target.height : 1.0f;
  const float nearPlane = std::max(camera.nearClipPlane, 0.001f);
  const float farPlane = std::max(camera.farClipPlane, nearPlane + 0.01f);
  c.viewProj = CameraProjection(camera, c.aspect, nearPlane, farPlane) * CameraView(camera);
  c.eye = ToGlm(camera.position);
  // Half a pixel's angle: an object whose radius is below it at its distance covers no pixel.
  minPixelAngle_ = camera.orthographic ? 0.0f
                                       : std::tan(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)) * 0.5f) /
                                             std::max(target.height, 1) * 1.0f;
  fogReach_ = FullyFoggedDistance(frame.settings);
  return c;
}

void SceneRenderer::GatherLights(const host::RenderFrame& frame, const Frustum& frustum, const glm::vec3& eye) {
  // Every directional light (up to 4, brightest first: the first casts the shadows), the point
  // and spot lights whose reach touches the view and is not wholly fogged.
  dirs_.clear();
  points_.clear();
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
}

void SceneRenderer::ClearTarget(const host::CameraItem& camera, const Target& target) {
  glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
  glViewport(0, 0, target.width, target.height);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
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
}

void SceneRenderer::SetCameraValues(const host::RenderFrame& frame, const CameraSetup& c) {
  // Given to each lit program the first time it draws for this camera.
  ++cameraSerial_;
  current_ = nullptr;
  cam_ = {};
  cam_.viewProj = c.viewProj;
  cam_.position = c.eye;
  const host::RenderSettingsData& s = frame.settings;
  cam_.ambient = {s.ambientLight.r, s.ambientLight.g, s.ambientLight.b};
  cam_.fogMode = s.fog ? static_cast<int>(s.fogMode) : 0;
  cam_.fogColor = {s.fogColor.r, s.fogColor.g, s.fogColor.b};
  cam_.fogParams = {s.fogDensity, s.fogStartDistance, s.fogEndDistance};
  cam_.dirCount = static_cast<int>(dirs_.size());
  for (size_t i = 0; i < dirs_.size(); ++i) {
    const glm::vec3 d = DirectionOf(*dirs_[i]);
    for (int k = 0; k < 3; ++k) cam_.dirDir[i * 3 + k] = d[k];
    const host::Color col = dirs_[i]->color * dirs_[i]->intensity;
    cam_.dirColor[i * 3] = col.r, cam_.dirColor[i * 3 + 1] = col.g, cam_.dirColor[i * 3 + 2] = col.b;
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
}

void SceneRenderer::BuildDrawList(const host::RenderFrame& frame, const Frustum& frustum, const glm::vec3& eye) {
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
}

void SceneRenderer::DrawCamera(const host::CameraItem& camera, const host::RenderFrame& frame,
                               host::TextureRegistry& textures, const Target& target, const SceneEffects* effects) {
  ++stats_.cameras;
  const CameraSetup c = SetUpCamera(camera, frame, target);
  const Frustum frustum(c.viewProj);
  GatherLights(frame, frustum, c.eye);
  MeasureLights(frame, c, target);
  // Shadows only for the screen's cameras: the small texture cameras go without.
  shadowReady_ = false;
  if (target.screen && frame.quality.shadows && frame.quality.shadowDistance > 0 && !dirs_.empty())
    RenderShadows(camera, frame, c.aspect, DirectionOf(*dirs_[0]));
  ClearTarget(camera, target);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  SetCameraValues(frame, c);
  BuildDrawList(frame, frustum, c.eye);

  DrawOpaque(textures);
  glDisable(GL_CULL_FACE);
  // The sky goes after the opaque objects, at the far plane, so only pixels it shows are shaded.
  if (camera.clearFlags == host::CameraClearFlags::Skybox && frame.skybox) {
    stats_.drawCalls += sky_.Draw(*frame.skybox, c.viewProj, textures_, textures);
    current_ = nullptr;
  }
  if (!blended_.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    blendedPass_ = true;
    for (const DrawItem& d : blended_) DrawOne(d, textures);
    blendedPass_ = false;
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (effects) stats_.drawCalls += streaks_.Draw(*effects, glm::value_ptr(c.viewProj), camera.position);
  if (target.screen)
    stats_.drawCalls += streaks_.DrawGlows(combat_.glows(), glm::value_ptr(c.viewProj), camera.position);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

int SceneRenderer::ChooseLights(const DrawItem& d, const host::LightItem* (&chosen)[8]) const {
  // The point and spot lights that reach this object, as many as the quality level lights per
  // object; none for an unlit material.
  if (ShaderKindOf(*d.material).mode == 1) return 0;
  float reach[8];
  int count = 0;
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
  return count;
}

SceneRenderer::MaterialSetup SceneRenderer::SetUpMaterial(const host::Material& m, int mode,
                                                          host::TextureRegistry& textures) {
  MaterialSetup s;
  s.detail = detailMaps_ && mode != 1 && Declares(m, kDetailScale) ? m.GetFloat(kDetailScale) : 0.0f;
  const std::string mainTex = m.GetTexture(kMainTex);
  if (!mainTex.empty()) s.mainTex = textures_.Find(mainTex, textures);
  if (Declares(m, kEmissionMap)) {
    const std::string emissionMap = m.GetTexture(kEmissionMap);
    if (!emissionMap.empty()) s.emissionMap = textures_.Find(emissionMap, textures);
  }
  // A texture that is not there reads as white: no need to read it.
  if (s.mainTex == textures_.white()) s.mainTex = 0;
  if (s.emissionMap == textures_.white()) s.emissionMap = 0;
  return s;
}

void SceneRenderer::BindMaterial(const DrawItem& d, const LitUniforms& u, const MaterialSetup& s, int mode,
                                 host::TextureRegistry& textures) {
  const host::Material& m = *d.material;
  const host::Color c = m.GetColor(kColor);
  glUniform4f(u.color, c.r, c.g, c.b, c.a);
  const host::Vector2 off = m.GetTextureOffset(kMainTex), sc = m.GetTextureScale(kMainTex);
  glUniform4f(u.mainST, sc.x, sc.y, off.x, off.y);
  if (s.mainTex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, s.mainTex);
  }
  host::Color e(0, 0, 0, 1);
  if (m.HasProperty(kEmissionColor) || Declares(m, kEmissionColor)) e = m.GetColor(kEmissionColor);
  glUniform3f(u.emission, e.r, e.g, e.b);
  if (s.emissionMap) {
    const host::Vector2 eoff = m.GetTextureOffset(kEmissionMap), esc = m.GetTextureScale(kEmissionMap);
    glUniform4f(u.emissionST, esc.x, esc.y, eoff.x, eoff.y);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, s.emissionMap);
  }
  if (mode == 2) {
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(m.GetTexture(kNoiseTex), textures));
    glUniform1f(u.cutoff, m.GetFloat(kCutoff));
    const host::Color edge = m.GetColor(kEdgeColor);
    glUniform4f(u.edgeColor, edge.r, edge.g, edge.b, edge.a);
    glUniform1f(u.edgeWidth, m.GetFloat(kEdgeWidth));
  }
  if (s.detail > 0) {
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(m.GetTexture(kDetailMap), textures));
    glUniform1f(u.detailScale, s.detail);
  }
  const float gloss = Declares(m, kGlossiness) ? m.GetFloat(kGlossiness) : 0.0f;
  glUniform1f(u.gloss, gloss);
  glUniform1f(u.shininess, std::exp2(10.0f * gloss + 1.0f) * 1.44269504f);
  glUniform1f(u.flash, combat_.FlashOf(d.item->renderer));
}

void SceneRenderer::UploadLights(const LitUniforms& u, const host::LightItem* const* chosen, int count, int bucket) {
  // The variant sums kPointBuckets[bucket] lights: the unused ones are black.
  const int n = kPointBuckets[bucket];
  float pr[32], pc[32], ps[32];
  for (int i = 0; i < n; ++i) {
    if (i < count)
      PackLight(*chosen[i], pr + i * 4, pc + i * 4, ps + i * 4);
    else
      PackNoLight(pr + i * 4, pc + i * 4, ps + i * 4);
  }
  glUniform4fv(u.pointPosRange, n, pr);
  glUniform4fv(u.pointColor, n, pc);
  glUniform4fv(u.pointSpot, n, ps);
}

void SceneRenderer::SetCulling(const DrawItem& d) {
  // Closed meshes show only their front faces; a mirrored model turns its winding round.
  if (d.mesh->twoSided) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    glFrontFace(d.mirrored ? GL_CW : GL_CCW);
  }
}

void SceneRenderer::Submit(const DrawItem& d, const LitUniforms& u) {
  SetCulling(d);
  glUniformMatrix4fv(u.model, 1, GL_FALSE, glm::value_ptr(d.model));
  const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
  glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  glBindVertexArray(d.mesh->vao);
  glDrawElements(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr);
  ++stats_.drawCalls;
  stats_.triangles += d.mesh->indexCount / 3;
}

void SceneRenderer::SubmitInstances(const DrawItem& d, const InstanceGroups::Group& group, const LitUniforms& u,
                                    bool instanceLights) {
  SetCulling(d);
  glBindVertexArray(d.mesh->vao);
  int n = 0;
  for (int i = group.first; i >= 0; i = opaqueGroups_.Next(i)) {
    if (instanceLights) {
      float* light = instanceLights_ + n * 12;
      if (opaqueLights_[i].count > 0)
        PackLight(*opaqueLights_[i].lights[0], light, light + 4, light + 8);
      else
        PackNoLight(light, light + 4, light + 8);
    }
    instanceModels_[n++] = opaque_[i].model;
    if (n < kMaxInstances && opaqueGroups_.Next(i) >= 0) continue;
    glUniformMatrix4fv(u.models, n, GL_FALSE, glm::value_ptr(instanceModels_[0]));
    if (instanceLights) glUniform4fv(u.instanceLights, n * 3, instanceLights_);
    glDrawElementsInstanced(GL_TRIANGLES, d.mesh->indexCount, GL_UNSIGNED_INT, nullptr, n);
    ++stats_.drawCalls;
    stats_.triangles += d.mesh->indexCount / 3 * n;
    n = 0;
  }
}

bool SceneRenderer::Tiled(const DrawItem& d, int lights) const {
  // Parts pay where several lights can be left out of some of them. With one light (all the
  // lowest level gives an object) a part saves at most that light's sum over some pixels and
  // costs a draw and the object's vertices again, and a tiled object is never an instance.
  return lights > 1 && !blendedPass_ && d.radius > kTiledAngle * d.distance;
}

void SceneRenderer::GroupOpaque() {
  // Copies of one object (a figure's hands, a row of lamps) drawn with the same mesh, material
  // and lights: a draw call each costs a phone's driver, or a software rasteriser, more than
  // their vertices do.
  const int n = static_cast<int>(opaque_.size());
  opaqueLights_.resize(opaque_.size());
  opaqueGroups_.Clear(n);
  for (int i = 0; i < n; ++i) {
    const DrawItem& d = opaque_[i];
    LightChoice& lights = opaqueLights_[i];
    lights.count = ChooseLights(d, lights.lights);
    if (Tiled(d, lights.count) || combat_.FlashOf(d.item->renderer) > 0) {
      opaqueGroups_.AddAlone(i);
      continue;
    }
    // Copies lit by at most one light each share a draw whichever light it is: the instances
    // bring their own, a dark one when none reaches them (one light is all the lowest level
    // gives, and a lamp's pool lights some parts of a figure and not others). With more, the
    // lights must be the same. Spot cones are compiled in: spot-lit copies go apart.
    const bool fewLights = lights.count <= 1;
    const bool spot = lights.count == 1 && lights.lights[0]->type == host::LightType::Spot;
    uint64_t hash = reinterpret_cast<uintptr_t>(d.mesh) * 0x9E3779B97F4A7C15ull;
    hash ^= reinterpret_cast<uintptr_t>(d.material) + (hash << 6) + (hash >> 2) + d.mirrored;
    if (fewLights) {
      hash = hash * 31 + spot;
    } else {
      hash = hash * 31 + static_cast<uint64_t>(lights.count) + 2;
      for (int l = 0; l < lights.count; ++l) hash = hash * 31 + reinterpret_cast<uintptr_t>(lights.lights[l]);
    }
    opaqueGroups_.Add(i, hash ^ (hash >> 29), [&](int other) {
      const DrawItem& o = opaque_[other];
      const LightChoice& ol = opaqueLights_[other];
      if (o.mesh != d.mesh || o.material != d.material || o.mirrored != d.mirrored) return false;
      if (fewLights) return ol.count <= 1 && (ol.count == 1 && ol.lights[0]->type == host::LightType::Spot) == spot;
      return ol.count == lights.count && std::equal(lights.lights, lights.lights + lights.count, ol.lights);
    });
  }
}

void SceneRenderer::DrawOpaque(host::TextureRegistry& textures) {
  GroupOpaque();
  for (const InstanceGroups::Group& g : opaqueGroups_.groups()) {
    // A group whose first copy no light reaches is drawn lit when another copy is.
    const LightChoice* lights = &opaqueLights_[g.first];
    for (int i = g.first; lights->count == 0 && i >= 0; i = opaqueGroups_.Next(i))
      if (opaqueLights_[i].count > 0) lights = &opaqueLights_[i];
    DrawChosen(opaque_[g.first], lights->lights, lights->count, textures, g.count > 1 ? &g : nullptr);
  }
}

void SceneRenderer::DrawOne(const DrawItem& d, host::TextureRegistry& textures) {
  const host::LightItem* chosen[8];
  const int count = ChooseLights(d, chosen);
  DrawChosen(d, chosen, count, textures);
}

void SceneRenderer::DrawChosen(const DrawItem& d, const host::LightItem* const* chosen, int count,
                               host::TextureRegistry& textures, const InstanceGroups::Group* group) {
  const int mode = ShaderKindOf(*d.material).mode;
  const MaterialSetup material = SetUpMaterial(*d.material, mode, textures);
  // An opaque object filling much of the view (a floor, a long wall) is drawn in parts of the
  // screen, each summing only the lights whose reach shows there.
  if (Tiled(d, count)) {
    DrawTiled(d, chosen, count, material, mode, textures);
    return;
  }
  DrawLit(d, chosen, count, material, mode, textures, group);
}

void SceneRenderer::DrawLit(const DrawItem& d, const host::LightItem* const* chosen, int count,
                            const MaterialSetup& material, int mode, host::TextureRegistry& textures,
                            const InstanceGroups::Group* group) {
  int bucket = 0;
  while (kPointBuckets[bucket] < count) ++bucket;
  bool spots = false;
  for (int i = 0; i < count; ++i) spots = spots || chosen[i]->type == host::LightType::Spot;
  LitKey key;
  key.mode = mode;
  key.pointBucket = bucket;
  key.fog = std::clamp(cam_.fogMode, 0, 3);
  key.mainDir = !dirs_.empty();
  key.moreDirs = dirs_.size() > 1;
  key.shadow = shadowReady_;
  key.detail = material.detail > 0;
  key.spots = spots;
  key.mainTex = material.mainTex != 0;
  key.emissionMap = material.emissionMap != 0;
  key.instanced = group != nullptr;
  // A group lit by one light each may hold copies under different lamps (see GroupOpaque).
  key.instanceLights = key.instanced && count == 1;
  LitProgram* program = UseLit(key);
  if (!program) return;
  BindMaterial(d, program->u, material, mode, textures);
  if (count > 0 && !key.instanceLights) UploadLights(program->u, chosen, count, bucket);
  if (group)
    SubmitInstances(d, *group, program->u, key.instanceLights);
  else
    Submit(d, program->u);
}

void SceneRenderer::DrawTiled(const DrawItem& d, const host::LightItem* const* chosen, int count,
                              const MaterialSetup& material, int mode, host::TextureRegistry& textures) {
  // A light adds exactly nothing outside its range, so leaving it out where its sphere cannot
  // show changes no pixel. Tiles of a row with the same lights are drawn together.
  auto lightsAt = [&](int x0, int y0, int x1, int y1) {
    unsigned mask = 0;
    for (int i = 0; i < count; ++i) {
      const glm::ivec4& r = lightRects_[chosen[i] - lightBase_];
      if (r.x < x1 && x0 < r.z && r.y < y1 && y0 < r.w) mask |= 1u << i;
    }
    return mask;
  };
  auto draw = [&](int x0, int y0, int x1, int y1, unsigned mask) {
    const host::LightItem* subset[8];
    int n = 0;
    for (int i = 0; i < count; ++i)
      if (mask & (1u << i)) subset[n++] = chosen[i];
    glScissor(x0, y0, x1 - x0, y1 - y0);
    DrawLit(d, subset, n, material, mode, textures);
  };
  unsigned masks[kTileRows][kTileColumns + 1];
  bool same = true;
  for (int row = 0; row < kTileRows; ++row) {
    const int y0 = row * targetHeight_ / kTileRows, y1 = (row + 1) * targetHeight_ / kTileRows;
    for (int col = 0; col < kTileColumns; ++col) {
      masks[row][col] = lightsAt(col * targetWidth_ / kTileColumns, y0, (col + 1) * targetWidth_ / kTileColumns, y1);
      same = same && masks[row][col] == masks[0][0];
    }
    masks[row][kTileColumns] = ~masks[row][kTileColumns - 1];  // ends the row's last run
  }
  // Every light shows everywhere: one draw, as for a small object.
  if (same) return DrawLit(d, chosen, count, material, mode, textures);
  glEnable(GL_SCISSOR_TEST);
  for (int row = 0; row < kTileRows; ++row) {
    const int y0 = row * targetHeight_ / kTileRows, y1 = (row + 1) * targetHeight_ / kTileRows;
    int runStart = 0;
    for (int col = 1; col <= kTileColumns; ++col) {
      if (masks[row][col] == masks[row][runStart]) continue;
      draw(runStart * targetWidth_ / kTileColumns, y0, col * targetWidth_ / kTileColumns, y1, masks[row][runStart]);
      runStart = col;
    }
  }
  glDisable(GL_SCISSOR_TEST);
}

void SceneRenderer::MeasureLights(const host::RenderFrame& frame, const CameraSetup& c, const Target& target) {
  targetWidth_ = target.width;
  targetHeight_ = target.height;
  lightBase_ = frame.lights.data();
  lightRects_.resize(frame.lights.size());
  for (const host::LightItem* l : points_) {
    // The screen rectangle round the light's bounding cube, a pixel wider; all of the target
    // when the cube reaches behind the camera.
    const glm::vec3 centre = ToGlm(l->position);
    const float r = std::max(l->range, 0.01f);
    glm::vec2 low(std::numeric_limits<float>::max()), high(-std::numeric_limits<float>::max());
    bool behind = false;
    for (int i = 0; i < 8 && !behind; ++i) {
      const glm::vec4 p = c.viewProj * glm::vec4(centre + glm::vec3(i & 1 ? r : -r, i & 2 ? r : -r, i & 4 ? r : -r), 1);
      behind = p.w <= 1e-4f;
      const glm::vec2 pixel = (glm::vec2(p) / p.w * 0.5f + 0.5f) * glm::vec2(target.width, target.height);
      low = glm::min(low, pixel);
      high = glm::max(high, pixel);
    }
    glm::ivec4& rect = lightRects_[l - lightBase_];
    if (behind) {
      rect = {0, 0, target.width, target.height};
    } else {
      const glm::vec2 size(target.width, target.height);
      const glm::ivec2 from(glm::clamp(glm::floor(low) - 1.0f, glm::vec2(0), size));
      const glm::ivec2 to(glm::clamp(glm::ceil(high) + 1.0f, glm::vec2(0), size));
      rect = {from.x, from.y, to.x, to.y};
    }
  }
}

}  // namespace desktop
