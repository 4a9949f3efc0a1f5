#pragma once
// StreakRenderer: the SceneEffects and combat glows of one camera. Bullets are bright camera-facing ribbons
// from the ball back along its flight, fading toward the tail; rain is kRainDrops instanced
// lines falling through a box around the camera, each drop fixed in the world (the box wraps
// as the camera moves) so walking does not drag the rain along. Both blend over the opaque
// scene and leave the depth buffer alone.
#include <string>
#include <vector>

#include "desktop/combat_effects.h"
#include "desktop/gl_program.h"
#include "desktop/scene_effects.h"

namespace desktop {

class StreakRenderer {
 public:
  static constexpr int kRainDrops = 600;
  static constexpr float kRainHalfWidth = 18;   // units around the camera, X and Z
  static constexpr float kRainHalfHeight = 10;  // units above and below it
  static constexpr float kRainSpeed = 14;       // units per second
  static constexpr float kRainLength = 0.7f;    // units
  static constexpr float kBulletWidth = 0.07f;  // units

  ~StreakRenderer();
  bool Create(bool es, std::string& error);
  // Draws with the camera's view-projection (column-major 4x4) and position; returns draw calls.
  int Draw(const SceneEffects& fx, const float* viewProj, const host::Vector3& cameraPos);
  // Soft round glows facing the camera, added onto the picture (muzzle flashes, sparks);
  // returns draw calls.
  int DrawGlows(const std::vector<Glow>& glows, const float* viewProj, const host::Vector3& cameraPos);

 private:
  struct Vertex {
    float position[3];
    float color[4];
  };
  struct GlowVertex {
    float position[3];
    float color[4];
    float uv[2];
  };
  GlProgram bullets_;
  GlProgram rain_;
  GlProgram glow_;
  unsigned bulletVao_ = 0, bulletVbo_ = 0, rainVao_ = 0, glowVao_ = 0, glowVbo_ = 0;
  int uBulletViewProj_ = -1, uGlowViewProj_ = -1;
  int uRainViewProj_ = -1, uRainCamera_ = -1, uRainHalf_ = -1, uRainTime_ = -1, uRainSpeed_ = -1, uRainLength_ = -1;
  std::vector<Vertex> vertices_;
  std::vector<GlowVertex> glowVertices_;
};

}  // namespace desktop
