#pragma once
// LitProgram: one compiled variant of the lit shader that draws "Standard", "Unlit" and
// "Dissolve" materials, and the contract between that shader and the renderer: LitUniforms
// holds the location of every uniform the shader declares (looked up once, by name, in
// Locate), CameraValues the ones set once per camera (SetCamera), and the renderer sets the
// rest per draw. Variants are compiled with only the work a draw needs (see LitKey).
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

#include "desktop/gl_program.h"

namespace desktop {

// The point and spot lights a variant sums: a draw with n lights uses the first bucket >= n.
inline constexpr int kPointBuckets[5] = {0, 1, 2, 4, 8};

// The most copies one instanced draw takes (each a model matrix among the vertex uniforms).
inline constexpr int kMaxInstances = 32;

// Which variant a draw needs.
struct LitKey {
  int mode = 0;         // 0 Standard, 1 Unlit, 2 Dissolve
  int pointBucket = 0;  // index into kPointBuckets
  int fog = 0;          // 0 none, 1 linear, 2 exponential, 3 exponential squared
  bool mainDir = false, moreDirs = false, shadow = false, detail = false, mainTex = false, emissionMap = false,
       spots = false, instanced = false;
  // Instanced with one point light: each instance brings its own (see SceneRenderer::GroupOpaque).
  bool instanceLights = false;
  int Packed() const {
    int key = mode * 5 + pointBucket;
    key = key * 4 + fog;
    for (bool flag : {mainDir, moreDirs, shadow, detail, mainTex, emissionMap, spots, instanced, instanceLights})
      key = key * 2 + flag;
    return key;
  }
};

struct LitUniforms {
  int model, models, instanceLights, viewProj, normalMatrix, mainST, emissionST, color, mainTex, emission, emissionTex,
      noiseTex, cutoff, edgeColor, edgeWidth, gloss, shininess, ambient, cameraPos, dirDir, dirColor, pointPosRange,
      pointColor, pointSpot, fogColor, fogParams, shadowMap, shadowMatrix, shadowTexel, shadowDistance, detailTex,
      detailScale, flash;
  void Locate(const GlProgram& p);
};

// The values every lit program gets once per camera.
struct CameraValues {
  glm::mat4 viewProj{1}, shadowMatrix{0};
  glm::vec3 position{0}, ambient{0}, fogColor{0}, fogParams{0};
  int fogMode = 0, dirCount = 0;
  float dirDir[12] = {}, dirColor[12] = {};
  float shadowTexel[2] = {}, shadowDistance = 0;
};

struct LitProgram {
  int key = -1;  // LitKey::Packed()
  GlProgram program;
  LitUniforms u{};
  uint64_t camera = 0;  // the camera whose values it holds
  bool tried = false, ok = false;

  // Compiles the variant for `key` and fixes its texture units (0 main, 1 emission, 2 noise,
  // 3 detail, 4 shadow map); false with `error` when the driver refuses it.
  bool Build(const LitKey& key, bool es, std::string& error);
  // Gives the program the camera's values; the program must be in use.
  void SetCamera(const CameraValues& c, uint64_t serial);
};

}  // namespace desktop
