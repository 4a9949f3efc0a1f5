#include "desktop/shadow_map.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace desktop {

namespace {

const char* kCasterVertex = R"(
in vec3 aPosition;
uniform mat4 uMVP;
void main() { gl_Position = uMVP * vec4(aPosition, 1.0); }
)";

// Depth only: the fragment stage writes nothing.
const char* kCasterFragment = R"(
void main() {}
)";

}  // namespace

ShadowMap::~ShadowMap() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (depth_) glDeleteTextures(1, &depth_);
}

bool ShadowMap::Create(bool es, std::string& error) {
  if (!program_.Build(kCasterVertex, kCasterFragment, es, error)) return false;
  uMvp_ = program_.Uniform("uMVP");
  return true;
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

void ShadowMap::Begin(int size) {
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
  glDisable(GL_CULL_FACE);  // thin and open shapes cast from both sides
  glClear(GL_DEPTH_BUFFER_BIT);
  // Pushes the stored depth back by the surface's slope, so lit faces do not shadow themselves.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  program_.Use();
}

void ShadowMap::End() {
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

}  // namespace desktop
