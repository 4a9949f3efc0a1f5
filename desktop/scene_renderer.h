#pragma once
// SceneRenderer: draws one RenderFrame: for each camera (texture targets first) the sky or
// clear colour, then every renderer's primitive mesh with its material: "Standard" (colour,
// main texture with offset and scale, emission colour and map, lit by the ambient colour and
// up to 4 directional and 8 point/spot lights), "Unlit", "Dissolve" (cut where its noise is
// below _Cutoff, glowing rim) with linear or exponential fog by distance from the camera.
// Cameras with a target texture draw into it, and materials naming that texture show it.
#include <cstdint>
#include <memory>
#include <string>

#include "desktop/gl_program.h"
#include "desktop/mesh_library.h"
#include "desktop/streak_renderer.h"
#include "desktop/texture_cache.h"

namespace host {
struct RenderFrame;
struct CameraItem;
class TextureRegistry;
}  // namespace host

namespace desktop {

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;
  int cameras = 0;
};

class SceneRenderer {
 public:
  // Compiles the shaders and builds the meshes; false with `error` when the driver refuses.
  bool Create(bool es, std::string& error);
  // Draws the frame into the screen (width x height pixels) and the cameras' textures, with
  // the bullet streaks and rain of `effects` when given.
  void Draw(const host::RenderFrame& frame, host::TextureRegistry& textures, int width, int height, uint64_t frameNumber,
            const SceneEffects* effects = nullptr);
  const RenderStats& stats() const { return stats_; }
  TextureCache& textureCache() { return textures_; }

 private:
  void DrawCamera(const host::CameraItem& camera, const host::RenderFrame& frame, host::TextureRegistry& textures,
                  int width, int height, const SceneEffects* effects);

  GlProgram lit_;
  GlProgram sky_;
  MeshLibrary meshes_;
  StreakRenderer streaks_;
  TextureCache textures_;
  unsigned skyVao_ = 0;
  RenderStats stats_;
};

}  // namespace desktop
