#include "desktop/shadow_map.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "desktop/mesh_library.h"

namespace desktop {

namespace {

// The model matrix comes per instance, as four columns.
const char* kCasterVertex = R"(
in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0)); }
)";

constexpr unsigned kModelLocation = 4;

// Depth only: the fragment stage writes nothing.
const char* kCasterFragment = R"(
void main() {}
)";

}  // namespace

ShadowMap::~ShadowMap() {
  for (auto& [mesh, array] : arrays_) glDeleteVertexArrays(1, &array);
  if (instances_) glDeleteBuffers(1, &instances_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::Create(bool es, std::string& error) {
  if (!program_.Build(kCasterVertex, kCasterFragment, es, error)) return false;
  uLightViewProj_ = program_.Uniform("uLightViewProj");
  glGenBuffers(1, &instances_);
  return true;
}

unsigned ShadowMap::ArrayFor(const GpuMesh& mesh) {
  if (auto it = arrays_.find(mesh.vao); it != arrays_.end()) return it->second;
  unsigned array = 0;
  glGenVertexArrays(1, &array);
  glBindVertexArray(array);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
  for (unsigned c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(kModelLocation + c);
    glVertexAttribDivisor(kModelLocation + c, 1);
  }
  glBindVertexArray(0);
  arrays_[mesh.vao] = array;
  return array;
}

glm::ivec4 ShadowMap::Footprint(const glm::vec3 (&corners)[8], const glm::mat4& lightViewProj, int size) {
  // The slice is convex, so what it covers of the map lies inside its corners' bounds.
  glm::vec2 low(1e9f), high(-1e9f);
  for (const glm::vec3& c : corners) {
    const glm::vec2 texel = (glm::vec2(lightViewProj * glm::vec4(c, 1)) * 0.5f + 0.5f) * static_cast<float>(size);
    low = glm::min(low, texel);
    high = glm::max(high, texel);
  }
  // Lookups start two texels out along the normal and filter a texel and a half round that.
  constexpr float kPad = 4;
  const glm::ivec2 from = glm::clamp(glm::ivec2(glm::floor(low - kPad)), glm::ivec2(0), glm::ivec2(size));
  const glm::ivec2 to = glm::clamp(glm::ivec2(glm::ceil(high + kPad)), glm::ivec2(0), glm::ivec2(size));
  return {from.x, from.y, to.x - from.x, to.y - from.y};
}

int ShadowMap::Render(int size, const glm::mat4& lightViewProj, const glm::ivec4& footprint,
                      std::vector<ShadowCaster>& casters) {
  // Grouped by mesh, then winding; the order within a group does not change the map.
  std::sort(casters.begin(), casters.end(), [](const ShadowCaster& a, const ShadowCaster& b) {
    return a.mesh->vao != b.mesh->vao ? a.mesh->vao < b.mesh->vao : a.mirrored < b.mirrored;
  });
  models_.clear();
  for (const ShadowCaster& c : casters) models_.push_back(c.model);
  glBindBuffer(GL_ARRAY_BUFFER, instances_);
  if (models_.size() > instanceCapacity_) {
    instanceCapacity_ = std::max(models_.size(), instanceCapacity_ * 2);
    glBufferData(GL_ARRAY_BUFFER, instanceCapacity_ * sizeof(glm::mat4), nullptr, GL_STREAM_DRAW);
  }
  if (!models_.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, models_.size() * sizeof(glm::mat4), models_.data());

  Begin(size, footprint);
  glUniformMatrix4fv(uLightViewProj_, 1, GL_FALSE, glm::value_ptr(lightViewProj));
  int draws = 0;
  for (size_t first = 0; first < casters.size();) {
    const ShadowCaster& c = casters[first];
    size_t end = first + 1;
    while (end < casters.size() && casters[end].mesh == c.mesh && casters[end].mirrored == c.mirrored) ++end;
    glBindVertexArray(ArrayFor(*c.mesh));
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    for (unsigned col = 0; col < 4; ++col)
      glVertexAttribPointer(kModelLocation + col, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
                            reinterpret_cast<void*>(first * sizeof(glm::mat4) + col * sizeof(glm::vec4)));
    glFrontFace(c.mirrored ? GL_CW : GL_CCW);
    glDrawElementsInstanced(GL_TRIANGLES, c.mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<int>(end - first));
    ++draws;
    first = end;
  }
  End();
  return draws;
}

glm::mat4 ShadowMap::Fit(const glm::vec3 (&corners)[8], const glm::vec3& lightDir, int size) {
  glm::vec3 centre(0);
  for (const glm::vec3& c : corners) centre += c / 8.0f;
  float radius = 0;
  for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
  // Rounded up, so the box does not breathe with tiny changes of the view.
  radius = std::ceil(std::max(radius, 0.5f) * 8.0f) / 8.0f;
  const glm::vec3 dir = glm::normalize(lightDir);
  const glm::vec3 up = std::fabs(dir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  const glm::mat4 view = glm::lookAt(centre - dir * (radius + kBackReach), centre, up);
  glm::mat4 proj = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2 * radius + kBackReach);
  // Snap the world origin to a texel: the map then only ever moves by whole texels.
  const glm::vec4 origin = proj * view * glm::vec4(0, 0, 0, 1) * (size * 0.5f);
  const glm::vec2 snapped = glm::round(glm::vec2(origin));
  proj[3][0] += (snapped.x - origin.x) * 2.0f / size;
  proj[3][1] += (snapped.y - origin.y) * 2.0f / size;
  return proj * view;
}

void ShadowMap::Begin(int size, const glm::ivec4& footprint) {
  if (size != size_) {
    if (!framebuffer_) glGenFramebuffers(1, &framebuffer_);
    if (depth_) glDeleteTextures(1, &depth_);
    glGenTextures(1, &depth_);
    glBindTexture(GL_TEXTURE_2D, depth_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    size_ = size;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, size_, size_);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_BLEND);
  // Casters are closed meshes (planes and quads cast nothing), and the light's ray into one
  // always meets a face turned toward the light first: the faces turned away are culled, which
  // leaves the map as it was for half the triangles. Callers set the winding per caster.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // Only the footprint is cleared and drawn: a software rasteriser pays for every texel.
  glEnable(GL_SCISSOR_TEST);
  glScissor(footprint.x, footprint.y, footprint.z, footprint.w);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Pushes the stored depth back by the surface's slope, so lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  program_.Use();
}

void ShadowMap::End() {
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  glFrontFace(GL_CCW);
  glBindVertexArray(0);
}

}  // namespace desktop
