#include "desktop/scene_renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <map>

#include "host/render/material.h"
#include "host/render/render_frame.h"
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec2 vEmissionUV;
out vec2 vRawUV;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMatrix * aNormal;
  vUV = aUV * uMainST.xy + uMainST.zw;
  vEmissionUV = aUV * uEmissionST.xy + uEmissionST.zw;
  vRawUV = aUV;
  gl_Position = uViewProj * w;
}
)";

const char* kLitFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec2 vEmissionUV;
in vec2 vRawUV;
out vec4 fragColor;
uniform int uMode;  // 0 Standard, 1 Unlit, 2 Dissolve
uniform vec4 uColor;
uniform sampler2D uMainTex;
uniform vec3 uEmission;
uniform sampler2D uEmissionTex;
uniform sampler2D uNoiseTex;
uniform float uCutoff;
uniform vec4 uEdgeColor;
uniform float uEdgeWidth;
uniform float uGloss;
uniform vec3 uAmbient;
uniform vec3 uCameraPos;
uniform int uDirCount;
uniform vec3 uDirDir[4];
uniform vec3 uDirColor[4];
uniform int uPointCount;
uniform vec4 uPointPosRange[8];
uniform vec3 uPointColor[8];
uniform vec4 uPointSpot[8];  // xyz: axis, w: cosine of the half angle (-2: a point light)
uniform int uFogMode;        // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;     // density, start, end
void main() {
  vec4 albedo = uColor * texture(uMainTex, vUV);
  vec3 emission = uEmission * texture(uEmissionTex, vEmissionUV).rgb;
  if (uMode == 2) {
    float n = texture(uNoiseTex, vRawUV).r;
    if (n < uCutoff) discard;
    if (uCutoff > 0.0 && n < uCutoff + uEdgeWidth) emission += uEdgeColor.rgb * 2.0;
  }
  vec3 color;
  if (uMode == 1) {
    color = albedo.rgb;
  } else {
    vec3 N = normalize(vNormal);
    vec3 V = normalize(uCameraPos - vWorld);
    // Quads and planes seen from behind are lit on the side that shows.
    if (dot(N, V) < 0.0) N = -N;
    float shininess = exp2(10.0 * uGloss + 1.0);
    vec3 diffuse = uAmbient;
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uDirCount; ++i) {
      vec3 L = -uDirDir[i];
      float ndl = max(dot(N, L), 0.0);
      diffuse += uDirColor[i] * ndl;
      if (ndl > 0.0) specular += uDirColor[i] * pow(max(dot(N, normalize(L + V)), 0.0), shininess) * uGloss * 0.5;
    }
    for (int i = 0; i < uPointCount; ++i) {
      vec3 toLight = uPointPosRange[i].xyz - vWorld;
      float d = length(toLight);
      vec3 L = toLight / max(d, 1e-4);
      float r = d / uPointPosRange[i].w;
      float atten = clamp(1.0 - r * r, 0.0, 1.0);
      atten *= atten;
      if (uPointSpot[i].w > -1.5) {
        float c = dot(-L, uPointSpot[i].xyz);
        atten *= smoothstep(uPointSpot[i].w, mix(uPointSpot[i].w, 1.0, 0.2), c);
      }
      float ndl = max(dot(N, L), 0.0);
      diffuse += uPointColor[i] * ndl * atten;
      if (ndl > 0.0) specular += uPointColor[i] * atten * pow(max(dot(N, normalize(L + V)), 0.0), shininess) * uGloss * 0.5;
    }
    color = albedo.rgb * diffuse + specular;
  }
  color += emission;
  if (uFogMode != 0) {
    float d = length(uCameraPos - vWorld);
    float f = 1.0;
    if (uFogMode == 1) f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
    else if (uFogMode == 2) f = exp(-uFogParams.x * d);
    else { float k = uFogParams.x * d; f = exp(-k * k); }
    color = mix(uFogColor, color, clamp(f, 0.0, 1.0));
  }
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
  if (up < 0.0) sky = mix(horizonColor, uGround, clamp(-up * 8.0, 0.0, 1.0));
  fragColor = vec4(sky, 1.0);
}
)";

glm::mat4 ToGlm(const host::Matrix4x4& m) { return glm::make_mat4(m.m); }
glm::vec3 ToGlm(const host::Vector3& v) { return {v.x, v.y, v.z}; }

float MeshRadius(const std::string& mesh) {
  if (mesh == "Sphere") return 0.5f;
  if (mesh == "Capsule") return 1.0f;
  if (mesh == "Cylinder") return 1.12f;
  if (mesh == "Plane") return 7.08f;
  if (mesh == "Quad") return 0.71f;
  return 0.87f;
}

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

bool WantsBlending(const host::Material& m) {
  if (m.color().a >= 0.999f) return false;
  if (m.shader() && m.shader()->name() == "Unlit") return true;
  return m.IsKeywordEnabled("_ALPHABLEND_ON") || m.IsKeywordEnabled("_ALPHAPREMULTIPLY_ON") ||
         (m.HasProperty("_Mode") && m.GetFloat("_Mode") >= 2);
}

}  // namespace

bool SceneRenderer::Create(bool es, std::string& error) {
  if (!lit_.Build(kLitVertex, kLitFragment, es, error)) return false;
  if (!sky_.Build(kSkyVertex, kSkyFragment, es, error)) return false;
  if (!streaks_.Create(es, error)) return false;
  meshes_.Create();
  textures_.Create();
  glGenVertexArrays(1, &skyVao_);
  return true;
}

void SceneRenderer::Draw(const host::RenderFrame& frame, host::TextureRegistry& textures, int width, int height,
                         uint64_t frameNumber, const SceneEffects* effects) {
  stats_ = {};
  std::map<const host::RenderTexture*, bool> liveTargets;
  bool screenCamera = false;
  for (const host::CameraItem& c : frame.cameras) {
    if (c.target) {
      liveTargets[c.target] = true;
      GpuTarget& t = textures_.Target(*c.target);
      glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
      DrawCamera(c, frame, textures, t.width, t.height, effects);
      textures_.Publish(c.target->name(), t.color);
      c.target->renderedFrame = frameNumber;
    } else {
      screenCamera = true;
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
      DrawCamera(c, frame, textures, width, height, effects);
    }
  }
  if (!screenCamera) {
    // No camera draws to the screen: a default view from above and behind the origin.
    host::CameraItem fallback;
    fallback.position = {0, 3, -10};
    fallback.rotation = host::Quaternion::Euler(10, 0, 0);
    fallback.clearFlags = host::CameraClearFlags::Skybox;
    fallback.backgroundColor = {0.192f, 0.302f, 0.475f, 1};
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    DrawCamera(fallback, frame, textures, width, height, effects);
  }
  textures_.ForgetTargetsExcept(liveTargets);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void SceneRenderer::DrawCamera(const host::CameraItem& camera, const host::RenderFrame& frame,
                               host::TextureRegistry& textures, int width, int height,
                               const SceneEffects* effects) {
  ++stats_.cameras;
  glViewport(0, 0, width, height);
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  // The engine's view space looks down +Z; GL's looks down -Z.
  const glm::mat4 cameraToWorld = ToGlm(host::Matrix4x4::TRS(camera.position, camera.rotation, {1, 1, 1}));
  const glm::mat4 view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
  const float nearPlane = std::max(camera.nearClipPlane, 0.001f);
  const float farPlane = std::max(camera.farClipPlane, nearPlane + 0.01f);
  glm::mat4 proj;
  if (camera.orthographic) {
    const float h = camera.orthographicSize;
    proj = glm::ortho(-h * aspect, h * aspect, -h, h, nearPlane, farPlane);
  } else {
    proj = glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
  }
  const glm::mat4 viewProj = proj * view;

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
  // The sky goes after the opaque objects, at the far plane, so only pixels it shows are shaded.
  auto drawSky = [&] {
    if (!skybox) return;
    const host::Material& sky = *frame.skybox;
    sky_.Use();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUniformMatrix4fv(sky_.Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    const std::string gradient = sky.mainTexture();
    glUniform1i(sky_.Uniform("uHasGradient"), !gradient.empty() && textures.Has(gradient) ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(gradient, textures));
    glUniform1i(sky_.Uniform("uGradient"), 0);
    const host::Color tint = sky.GetColor("_SkyTint"), ground = sky.GetColor("_GroundColor");
    glUniform3f(sky_.Uniform("uSkyTint"), tint.r, tint.g, tint.b);
    glUniform3f(sky_.Uniform("uGround"), ground.r, ground.g, ground.b);
    glUniform1f(sky_.Uniform("uExposure"), sky.GetFloat("_Exposure"));
    glBindVertexArray(skyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats_.drawCalls;
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    lit_.Use();
  };


  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);  // quads and planes are seen from both sides
  lit_.Use();
  glUniformMatrix4fv(lit_.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(lit_.Uniform("uCameraPos"), camera.position.x, camera.position.y, camera.position.z);
  const host::RenderSettingsData& s = frame.settings;
  glUniform3f(lit_.Uniform("uAmbient"), s.ambientLight.r, s.ambientLight.g, s.ambientLight.b);
  glUniform1i(lit_.Uniform("uFogMode"), s.fog ? static_cast<int>(s.fogMode) : 0);
  glUniform3f(lit_.Uniform("uFogColor"), s.fogColor.r, s.fogColor.g, s.fogColor.b);
  glUniform3f(lit_.Uniform("uFogParams"), s.fogDensity, s.fogStartDistance, s.fogEndDistance);

  // Lights: every directional one (up to 4), the point and spot lights nearest the camera.
  std::vector<const host::LightItem*> dirs, points;
  for (const host::LightItem& l : frame.lights) {
    if (l.intensity <= 0) continue;
    (l.type == host::LightType::Directional ? dirs : points).push_back(&l);
  }
  const glm::vec3 eye = ToGlm(camera.position);
  std::sort(points.begin(), points.end(), [&](const host::LightItem* a, const host::LightItem* b) {
    return glm::length(ToGlm(a->position) - eye) - a->range < glm::length(ToGlm(b->position) - eye) - b->range;
  });
  dirs.resize(std::min<size_t>(dirs.size(), 4));
  points.resize(std::min<size_t>(points.size(), 8));
  float dirDir[12] = {}, dirColor[12] = {}, pr[32] = {}, pc[24] = {}, ps[32] = {};
  for (size_t i = 0; i < dirs.size(); ++i) {
    const glm::vec3 d = glm::normalize(ToGlm(dirs[i]->direction) + glm::vec3(0, 0, 1e-6f));
    for (int k = 0; k < 3; ++k) dirDir[i * 3 + k] = d[k];
    const host::Color c = dirs[i]->color * dirs[i]->intensity;
    dirColor[i * 3] = c.r, dirColor[i * 3 + 1] = c.g, dirColor[i * 3 + 2] = c.b;
  }
  for (size_t i = 0; i < points.size(); ++i) {
    const host::LightItem& l = *points[i];
    pr[i * 4] = l.position.x, pr[i * 4 + 1] = l.position.y, pr[i * 4 + 2] = l.position.z;
    pr[i * 4 + 3] = std::max(l.range, 0.01f);
    const host::Color c = l.color * l.intensity;
    pc[i * 3] = c.r, pc[i * 3 + 1] = c.g, pc[i * 3 + 2] = c.b;
    const glm::vec3 d = glm::normalize(ToGlm(l.direction) + glm::vec3(0, 0, 1e-6f));
    ps[i * 4] = d.x, ps[i * 4 + 1] = d.y, ps[i * 4 + 2] = d.z;
    ps[i * 4 + 3] = l.type == host::LightType::Spot ? std::cos(glm::radians(l.spotAngle * 0.5f)) : -2.0f;
  }
  glUniform1i(lit_.Uniform("uDirCount"), static_cast<int>(dirs.size()));
  glUniform3fv(lit_.Uniform("uDirDir"), 4, dirDir);
  glUniform3fv(lit_.Uniform("uDirColor"), 4, dirColor);
  glUniform1i(lit_.Uniform("uPointCount"), static_cast<int>(points.size()));
  glUniform4fv(lit_.Uniform("uPointPosRange"), 8, pr);
  glUniform3fv(lit_.Uniform("uPointColor"), 8, pc);
  glUniform4fv(lit_.Uniform("uPointSpot"), 8, ps);
  glUniform1i(lit_.Uniform("uMainTex"), 0);
  glUniform1i(lit_.Uniform("uEmissionTex"), 1);
  glUniform1i(lit_.Uniform("uNoiseTex"), 2);

  const int uModel = lit_.Uniform("uModel"), uNormal = lit_.Uniform("uNormalMatrix"),
            uMainST = lit_.Uniform("uMainST"), uEmissionST = lit_.Uniform("uEmissionST"),
            uMode = lit_.Uniform("uMode"), uColor = lit_.Uniform("uColor"), uEmission = lit_.Uniform("uEmission"),
            uCutoff = lit_.Uniform("uCutoff"), uEdgeColor = lit_.Uniform("uEdgeColor"),
            uEdgeWidth = lit_.Uniform("uEdgeWidth"), uGloss = lit_.Uniform("uGloss");

  struct Draw {
    const host::RenderItem* item;
    const host::Material* material;
    glm::mat4 model;
    float distance;
  };
  std::vector<Draw> opaque, blended;
  const Frustum frustum(viewProj);
  for (const host::RenderItem& item : frame.renderers) {
    const glm::mat4 model = ToGlm(item.localToWorld);
    const glm::vec3 centre(model[3]);
    const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                  glm::length(glm::vec3(model[2]))});
    if (!frustum.Visible(centre, MeshRadius(item.mesh) * scale)) {
      ++stats_.culled;
      continue;
    }
    const float distance = glm::length(centre - eye);
    bool any = false;
    for (const host::Material* m : item.materials) {
      if (!m) continue;
      any = true;
      (WantsBlending(*m) ? blended : opaque).push_back({&item, m, model, distance});
    }
    if (!any) ++stats_.culled;  // no material: nothing to draw with
  }
  std::stable_sort(blended.begin(), blended.end(), [](const Draw& a, const Draw& b) { return a.distance > b.distance; });

  auto drawOne = [&](const Draw& d) {
    const host::Material& m = *d.material;
    const std::string shader = m.shader() ? m.shader()->name() : "Standard";
    const int mode = shader == "Unlit" || shader == "UI/Default" ? 1 : shader == "Dissolve" ? 2 : 0;
    glUniform1i(uMode, mode);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(d.model));
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normal));
    const host::Color c = m.color();
    glUniform4f(uColor, c.r, c.g, c.b, c.a);
    const host::Vector2 off = m.GetTextureOffset("_MainTex"), sc = m.GetTextureScale("_MainTex");
    glUniform4f(uMainST, sc.x, sc.y, off.x, off.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(m.mainTexture(), textures));
    host::Color e(0, 0, 0, 1);
    if (m.HasProperty("_EmissionColor") || (m.shader() && m.shader()->FindProperty("_EmissionColor")))
      e = m.GetColor("_EmissionColor");
    glUniform3f(uEmission, e.r, e.g, e.b);
    const std::string emissionMap = m.shader() && m.shader()->FindProperty("_EmissionMap") ? m.GetTexture("_EmissionMap") : "";
    const host::Vector2 eoff = m.GetTextureOffset("_EmissionMap"), esc = m.GetTextureScale("_EmissionMap");
    glUniform4f(uEmissionST, esc.x, esc.y, eoff.x, eoff.y);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textures_.Find(emissionMap, textures));
    if (mode == 2) {
      glActiveTexture(GL_TEXTURE2);
      glBindTexture(GL_TEXTURE_2D, textures_.Find(m.GetTexture("_NoiseTex"), textures));
      glUniform1f(uCutoff, m.GetFloat("_Cutoff"));
      const host::Color edge = m.GetColor("_EdgeColor");
      glUniform4f(uEdgeColor, edge.r, edge.g, edge.b, edge.a);
      glUniform1f(uEdgeWidth, m.GetFloat("_EdgeWidth"));
    }
    glUniform1f(uGloss, m.shader() && m.shader()->FindProperty("_Glossiness") ? m.GetFloat("_Glossiness") : 0.0f);
    const GpuMesh& mesh = meshes_.Get(d.item->mesh);
    glBindVertexArray(mesh.vao);
    glDrawElements(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;
    stats_.triangles += mesh.indexCount / 3;
  };
  // Near to far, so hidden pixels fail the depth test before shading.
  std::stable_sort(opaque.begin(), opaque.end(), [](const Draw& a, const Draw& b) { return a.distance < b.distance; });
  for (const Draw& d : opaque) drawOne(d);
  drawSky();
  if (!blended.empty()) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const Draw& d : blended) drawOne(d);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  if (effects) stats_.drawCalls += streaks_.Draw(*effects, glm::value_ptr(viewProj), camera.position);
  glBindVertexArray(0);
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace desktop
