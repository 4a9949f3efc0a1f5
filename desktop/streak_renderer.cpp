/*
 * Draws the see-through effects that are made of simple coloured shapes: bullet streaks as thin
 * ribbons, rain as lines and glows as round spots. Create builds the three programs and their
 * vertex arrays and has to succeed before Draw or DrawGlows is called. Streak and glow corners are
 * worked out on the CPU for every call and uploaded, while the rain is placed wholly in its vertex
 * shader from the instance number, the time and the camera. Both draw methods test against the
 * depth already in the buffer without writing to it, then turn depth writes back on and blending
 * off.
 */
#include "desktop/streak_renderer.h"

#include <epoxy/gl.h>

#include <cmath>
#include <glm/glm.hpp>

namespace desktop {

namespace {

const char* kBulletVertex = R"(
in vec3 aPosition;
in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() {
  vColor = aColor;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

const char* kColorFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// Each instance is one drop: two vertices, its top and bottom. Its place in the world comes
// from a hash of the instance number, wrapped into the box around the camera.
const char* kRainVertex = R"(
uniform mat4 uViewProj;
uniform vec3 uCamera;
uniform vec3 uHalf;       // half sizes of the box
uniform float uTime;      // seconds
uniform float uSpeed;     // units per second
uniform float uLength;    // units
out vec4 vColor;
float hash(float n) { return fract(sin(n) * 43758.5453123); }
float wrap(float value, float centre, float halfSize) {
  float lo = centre - halfSize;
  return lo + mod(value - lo, 2.0 * halfSize);
}
void main() {
  float id = float(gl_InstanceID);
  float hx = hash(id * 12.9898 + 1.0), hy = hash(id * 78.233 + 2.0), hz = hash(id * 37.719 + 3.0);
  float hs = hash(id * 4.581 + 4.0);
  vec3 size = 2.0 * uHalf;
  float fall = uTime * uSpeed * (0.85 + 0.3 * hs);
  vec3 p = vec3(wrap(hx * size.x * 7.0, uCamera.x, uHalf.x),
                wrap(hy * size.y * 7.0 - fall, uCamera.y, uHalf.y),
                wrap(hz * size.z * 7.0, uCamera.z, uHalf.z));
  // A little slant, as from a steady wind.
  vec3 dir = normalize(vec3(0.08, -1.0, 0.03));
  if (gl_VertexID == 1) p += dir * uLength;
  float a = gl_VertexID == 1 ? 0.55 : 0.15;
  vColor = vec4(0.78, 0.83, 0.92, a);
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kGlowVertex = R"(
in vec3 aPosition;
in vec4 aColor;
in vec2 aUV;
uniform mat4 uViewProj;
out vec4 vColor;
out vec2 vUV;
void main() {
  vColor = aColor;
  vUV = aUV;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// The quad's corners lie outside the unit circle and are discarded, which leaves a disc. r is the
// squared distance from the centre, so halfway out r = 0.25 and k = 0.75 * 0.75 = 0.5625; k
// reaches 0 at the rim, so no edge shows. The fade is in the colour because the additive blend
// ignores alpha.
const char* kGlowFragment = R"(
in vec4 vColor;
in vec2 vUV;
out vec4 fragColor;
void main() {
  float r = dot(vUV, vUV);
  if (r >= 1.0) discard;
  float k = (1.0 - r) * (1.0 - r);
  fragColor = vec4(vColor.rgb * k, 1.0);
}
)";

}  // namespace

// Needs the GL context that made these objects to be current.
StreakRenderer::~StreakRenderer() {
  if (glowVbo_) glDeleteBuffers(1, &glowVbo_);
  if (glowVao_) glDeleteVertexArrays(1, &glowVao_);
  if (bulletVbo_) glDeleteBuffers(1, &bulletVbo_);
  if (bulletVao_) glDeleteVertexArrays(1, &bulletVao_);
  if (rainVao_) glDeleteVertexArrays(1, &rainVao_);
}

// Stops at the first program that fails to build and returns false. Attribute numbers 0, 3 and 2
// have to agree with the locations the programs give aPosition, aColor and aUV. Each vertex array
// remembers the buffer bound when its pointers are set, so the buffer must be bound before those
// calls.
bool StreakRenderer::Create(bool es, std::string& error) {
  if (!bullets_.Build(kBulletVertex, kColorFragment, es, error)) return false;
  if (!rain_.Build(kRainVertex, kColorFragment, es, error)) return false;
  glGenVertexArrays(1, &bulletVao_);
  glGenBuffers(1, &bulletVbo_);
  glBindVertexArray(bulletVao_);
  glBindBuffer(GL_ARRAY_BUFFER, bulletVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(3);
  // The colour follows the three position floats, 12 bytes in; a change to Vertex must be carried
  // over here.
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(12));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenVertexArrays(1, &rainVao_);  // the rain has no attributes: the shader makes the drops
  if (!glow_.Build(kGlowVertex, kGlowFragment, es, error)) return false;
  glGenVertexArrays(1, &glowVao_);
  glGenBuffers(1, &glowVbo_);
  glBindVertexArray(glowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(GlowVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(GlowVertex), reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  // 12 bytes of position and 16 of colour come before the UV.
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GlowVertex), reinterpret_cast<void*>(28));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  uBulletViewProj_ = bullets_.Uniform("uViewProj");
  uGlowViewProj_ = glow_.Uniform("uViewProj");
  uRainViewProj_ = rain_.Uniform("uViewProj");
  uRainCamera_ = rain_.Uniform("uCamera");
  uRainHalf_ = rain_.Uniform("uHalf");
  uRainTime_ = rain_.Uniform("uTime");
  uRainSpeed_ = rain_.Uniform("uSpeed");
  uRainLength_ = rain_.Uniform("uLength");
  return true;
}

// Returns 0 to 2 draw calls: one for all the streaks together and one for the rain. With neither
// to draw it leaves the GL state alone. viewProj is 16 floats, column by column.
int StreakRenderer::Draw(const SceneEffects& fx, const float* viewProj, const host::Vector3& cameraPos) {
  if (fx.bullets.empty() && !fx.rain) return 0;
  int calls = 0;
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  const glm::vec3 eye(cameraPos.x, cameraPos.y, cameraPos.z);

  if (!fx.bullets.empty()) {
    vertices_.clear();
    for (const BulletStreak& s : fx.bullets) {
      const glm::vec3 head(s.head.x, s.head.y, s.head.z), tail(s.tail.x, s.tail.y, s.tail.z);
      // Perpendicular to both the streak and the line of sight, so the ribbon turns its flat side
      // to the camera. With the head at (0,0,0), the tail at (-1,0,0) and the eye at (0,0,5), the
      // cross product of (1,0,0) and (0,0,-5) is (0,5,0): the ribbon widens along y.
      glm::vec3 side = glm::cross(head - tail, head - eye);
      // Also catches a streak of no length; normalising a zero vector would put NaNs in the
      // buffer.
      if (glm::length(side) < 1e-6f) continue;  // seen end-on: the ball itself shows
      side = glm::normalize(side) * (kBulletWidth * 0.5f);
      const Vertex h0{{head.x + side.x, head.y + side.y, head.z + side.z}, {1, 0.95f, 0.7f, 1}};
      const Vertex h1{{head.x - side.x, head.y - side.y, head.z - side.z}, {1, 0.95f, 0.7f, 1}};
      // Alpha falls from 1 at the head to 0 here, so the streak fades out along its length.
      const Vertex t0{{tail.x + side.x, tail.y + side.y, tail.z + side.z}, {1, 0.6f, 0.2f, 0}};
      const Vertex t1{{tail.x - side.x, tail.y - side.y, tail.z - side.z}, {1, 0.6f, 0.2f, 0}};
      // Two triangles sharing the edge from h1 to t0, six vertices a streak.
      for (const Vertex& v : {h0, h1, t0, t0, h1, t1}) vertices_.push_back(v);
    }
    // Can be empty even with bullets present, when each one was skipped as end-on.
    if (!vertices_.empty()) {
      bullets_.Use();
      glUniformMatrix4fv(uBulletViewProj_, 1, GL_FALSE, viewProj);
      glBindVertexArray(bulletVao_);
      glBindBuffer(GL_ARRAY_BUFFER, bulletVbo_);
      // Fresh storage on each call, so the driver need not wait for a draw still reading the old
      // data.
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)), vertices_.data(),
                   GL_STREAM_DRAW);
      glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
      glBindBuffer(GL_ARRAY_BUFFER, 0);
      ++calls;
    }
  }

  if (fx.rain) {
    rain_.Use();
    glUniformMatrix4fv(uRainViewProj_, 1, GL_FALSE, viewProj);
    glUniform3f(uRainCamera_, eye.x, eye.y, eye.z);
    // Half sizes: the box reaches this far to each side of the camera. The shader wraps a drop
    // that leaves one side round to the other: with centre 10 and half size 5, a place of 17
    // becomes 5 + mod(12, 10) = 7. Drops inside the box therefore do not move along with the
    // camera.
    glUniform3f(uRainHalf_, kRainHalfWidth, kRainHalfHeight, kRainHalfWidth);
    // Wrapped every 10 minutes so the single-precision shader keeps its resolution in long
    // sessions (the drops pick new places once then, which nobody sees in falling rain).
    glUniform1f(uRainTime_, static_cast<float>(std::fmod(fx.seconds, 600.0)));
    // A base speed: the shader scales it per drop by 0.85 to 1.15, so the drops do not fall in
    // step.
    glUniform1f(uRainSpeed_, kRainSpeed);
    glUniform1f(uRainLength_, kRainLength);
    glBindVertexArray(rainVao_);
    glDrawArraysInstanced(GL_LINES, 0, 2, kRainDrops);
    ++calls;
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return calls;
}

// Builds one camera-facing square per glow and draws them all in a single call. Reading the axes
// from the matrix relies on column-major order, where elements 0, 4 and 8 form the first row, and
// on a projection that is not shifted off centre. Depth testing stays on and face culling stays
// off afterwards.
int StreakRenderer::DrawGlows(const std::vector<Glow>& glows, const float* viewProj, const host::Vector3& cameraPos) {
  if (glows.empty()) return 0;
  // The camera's right and up axes from the view-projection's rows (its scale does not matter:
  // they are normalised).
  const glm::vec3 right = glm::normalize(glm::vec3(viewProj[0], viewProj[4], viewProj[8]));
  const glm::vec3 up = glm::normalize(glm::vec3(viewProj[1], viewProj[5], viewProj[9]));
  (void)cameraPos;
  glowVertices_.clear();
  for (const Glow& g : glows) {
    const glm::vec3 c(g.position.x, g.position.y, g.position.z);
    const glm::vec3 r = right * g.radius, u = up * g.radius;
    // The glow's own alpha is not used; brightness comes from its colour alone.
    const float col[4] = {g.color.r, g.color.g, g.color.b, 1};
    auto v = [&](const glm::vec3& p, float s, float t) {
      GlowVertex out{{p.x, p.y, p.z}, {col[0], col[1], col[2], col[3]}, {s, t}};
      glowVertices_.push_back(out);
    };
    // The UVs run from -1 to 1 across the square, so the unit circle in the fragment shader has
    // exactly the glow's radius.
    v(c - r - u, -1, -1), v(c + r - u, 1, -1), v(c + r + u, 1, 1);
    v(c - r - u, -1, -1), v(c + r + u, 1, 1), v(c - r + u, -1, 1);
  }
  glEnable(GL_BLEND);
  // Light is added to what is behind it, so overlapping glows brighten each other and need no
  // sorting.
  glBlendFunc(GL_ONE, GL_ONE);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glow_.Use();
  glUniformMatrix4fv(uGlowViewProj_, 1, GL_FALSE, viewProj);
  glBindVertexArray(glowVao_);
  glBindBuffer(GL_ARRAY_BUFFER, glowVbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(glowVertices_.size() * sizeof(GlowVertex)),
               glowVertices_.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(glowVertices_.size()));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  return 1;
}

}  // namespace desktop
