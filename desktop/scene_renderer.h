#pragma once
// SceneRenderer: draws one RenderFrame: for each camera (texture targets first) the sky or
// clear colour, then every renderer's mesh with its material: "Standard" (colour, main texture
// with offset and scale, emission colour and map, a world-space detail map, lit by the ambient
// colour, up to 4 directional lights and the quality level's number of point/spot lights per
// object), "Unlit", "Dissolve" (cut where its noise is below _Cutoff, glowing rim) with linear
// or exponential fog by distance from the camera. Cameras with a target texture draw into it,
// and materials naming that texture show it.
//
// What the quality level costs: its render scale sizes the 3-D view (stretched to the screen),
// its light count caps the point and spot lights each object is lit by, its texture filter
// reads one or two mip levels, its detail maps are laid on or not, and with shadows on the
// brightest directional light casts a shadow map over the screen cameras' view.
//
// Per frame nothing is allocated once the largest scene has been seen: the frame, the draw and
// light lists and the rig parts are members that are cleared and refilled, and every uniform
// location is looked up once when the programs are built. Renderers and point/spot lights
// outside a camera's view or wholly inside the fog are culled, and closed meshes are drawn
// with back faces culled.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "desktop/combat_effects.h"
#include "desktop/instance_groups.h"
#include "desktop/lit_program.h"
#include "desktop/mesh_library.h"
#include "desktop/rig_builder.h"
#include "desktop/scaled_view.h"
#include "desktop/scene_effects.h"
#include "desktop/shadow_map.h"
#include "desktop/sky_renderer.h"
#include "desktop/streak_renderer.h"
#include "desktop/texture_cache.h"
#include "host/render/render_frame.h"

namespace host {
class Engine;
class Material;
class RenderSystem;
class TextureRegistry;
}  // namespace host

namespace desktop {

struct Frustum;

struct RenderStats {
  int drawCalls = 0;
  int triangles = 0;
  int culled = 0;
  int cameras = 0;
  int shadowCasters = 0;  // objects drawn into the shadow map
  int shadowDraws = 0;    // the draw calls that took (one per mesh and winding)
  int lights = 0;         // point and spot lights left after culling, summed over cameras
  float renderScale = 1;  // of the screen's size, the screen's view was drawn at
};

class SceneRenderer {
 public:
  // Compiles the shaders and builds the meshes; false with `error` when the driver refuses.
  bool Create(bool es, std::string& error);
  // Gathers the engine's frame (renderers, rigs, bullets, rain, combat effects) and draws it
  // into the screen (width x height pixels) and the cameras' textures.
  void DrawEngine(host::Engine& engine, host::RenderSystem& render, int width, int height);
  // Draws a frame gathered elsewhere, with the bullet streaks and rain of `effects` when given.
  void Draw(const host::RenderFrame& frame, host::TextureRegistry& textures, int width, int height,
            uint64_t frameNumber, const SceneEffects* effects = nullptr);
  const RenderStats& stats() const { return stats_; }
  // The fraction of the screen's size the screen's view is drawn at from now on, in place of the
  // quality level's render scale (dynamic resolution); 0: the level's.
  void SetRenderScale(float scale) { renderScale_ = scale; }
  TextureCache& textureCache() { return textures_; }

 private:
  struct DrawItem {
    const host::RenderItem* item;
    const host::Material* material;
    const GpuMesh* mesh;
    glm::mat4 model;
    glm::vec3 centre;
    float radius;
    float distance;
    int order;      // gathered as the how-manyth of its list
    bool mirrored;  // the model turns the winding round
  };
  // The point and spot lights chosen for an opaque item, best first.
  struct LightChoice {
    const host::LightItem* lights[8];
    int count;
  };
  // Where a camera draws: a framebuffer of width x height pixels; `screen` for the screen's
  // cameras (which get shadows and the combat glows), not the cameras drawing to textures.
  struct Target {
    unsigned framebuffer;
    int width, height;
    bool screen;
  };
  struct CameraSetup {
    glm::mat4 viewProj{1};
    glm::vec3 eye{0};
    float aspect = 1;
  };
  // The textures a material's draw reads (0: not read) and its detail map's tiling.
  struct MaterialSetup {
    unsigned mainTex = 0, emissionMap = 0;
    float detail = 0;  // tiles per unit; 0: no detail map
  };

  // One camera: its set-up, lights and shadows, the clear, the draw list, then the opaque
  // objects, the sky, the blended objects and the effects.
  void DrawCamera(const host::CameraItem& camera, const host::RenderFrame& frame, host::TextureRegistry& textures,
                  const Target& target, const SceneEffects* effects);
  // The camera's view-projection and eye; sets the pixel-size and fog culling distances.
  CameraSetup SetUpCamera(const host::CameraItem& camera, const host::RenderFrame& frame, const Target& target);
  void GatherLights(const host::RenderFrame& frame, const Frustum& frustum, const glm::vec3& eye);
  void ClearTarget(const host::CameraItem& camera, const Target& target);
  // The values the lit programs take once per camera, and the shadow map bound.
  void SetCameraValues(const host::RenderFrame& frame, const CameraSetup& c);
  void BuildDrawList(const host::RenderFrame& frame, const Frustum& frustum, const glm::vec3& eye);
  void Collect(const host::RenderItem& item, const Frustum& frustum, const glm::vec3& eye);
  // The mesh to draw for one of `radius` units where a pixel (of the target, or a texel of the
  // shadow map) spans `pixel` units: the coarsest version whose threshold it is under.
  static const GpuMesh* DetailFor(const GpuMesh& mesh, float radius, float pixel);
  void RenderShadows(const host::CameraItem& camera, const host::RenderFrame& frame, float aspect,
                     const glm::vec3& lightDir);

  // The opaque list: its items grouped into instanced draws (opaqueGroups_), each group drawn
  // where its nearest item is in the near-to-far order.
  void DrawOpaque(host::TextureRegistry& textures);
  void GroupOpaque();
  // Whether an object with this many lights is drawn in tiles (see DrawTiled); those, and
  // objects flashing from a hit, are drawn by themselves.
  bool Tiled(const DrawItem& d, int lights) const;
  // One object with one material: its lights, its program, its material, the draw.
  void DrawOne(const DrawItem& d, host::TextureRegistry& textures);
  // The same with its lights chosen; the group it heads, when given, is drawn as instances.
  void DrawChosen(const DrawItem& d, const host::LightItem* const* chosen, int count, host::TextureRegistry& textures,
                  const InstanceGroups::Group* group = nullptr);
  // With the first `count` of `chosen`: its program, material, lights, and the draw.
  void DrawLit(const DrawItem& d, const host::LightItem* const* chosen, int count, const MaterialSetup& material,
               int mode, host::TextureRegistry& textures, const InstanceGroups::Group* group = nullptr);
  // Drawn in kTileColumns x kTileRows parts of the target, each with the chosen lights whose
  // screen rectangle meets it.
  void DrawTiled(const DrawItem& d, const host::LightItem* const* chosen, int count, const MaterialSetup& material,
                 int mode, host::TextureRegistry& textures);
  // Each point and spot light's screen rectangle in the target (lightRects_).
  void MeasureLights(const host::RenderFrame& frame, const CameraSetup& c, const Target& target);
  // The point and spot lights lighting `d`, best first, into `chosen`; returns how many.
  int ChooseLights(const DrawItem& d, const host::LightItem* (&chosen)[8]) const;
  MaterialSetup SetUpMaterial(const host::Material& m, int mode, host::TextureRegistry& textures);
  void BindMaterial(const DrawItem& d, const LitUniforms& u, const MaterialSetup& s, int mode,
                    host::TextureRegistry& textures);
  void UploadLights(const LitUniforms& u, const host::LightItem* const* chosen, int count, int bucket);
  void Submit(const DrawItem& d, const LitUniforms& u);
  // The group's items as instances of `d`'s mesh, kMaxInstances a draw; with `instanceLights`,
  // each with its own one light (black for a copy no light reaches).
  void SubmitInstances(const DrawItem& d, const InstanceGroups::Group& group, const LitUniforms& u,
                       bool instanceLights);
  // Back faces culled for closed meshes, the winding turned for mirrored models.
  void SetCulling(const DrawItem& d);

  // The lit program for a draw: made on first use; null when the driver refused it.
  LitProgram* UseLit(const LitKey& key);

  // The variants built so far (a handful per scene); a new one allocates, the steady state not.
  std::vector<std::unique_ptr<LitProgram>> lit_;
  LitProgram* current_ = nullptr;  // the lit program in use while drawing
  CameraValues cam_;
  uint64_t cameraSerial_ = 0;
  bool es_ = false;
  SkyRenderer sky_;
  MeshLibrary meshes_;
  StreakRenderer streaks_;
  TextureCache textures_;
  ShadowMap shadows_;
  ScaledView scaled_;
  RigBuilder rigs_;
  CombatEffects combat_;
  RenderStats stats_;

  // Reused every frame.
  host::RenderFrame frame_;
  SceneEffects effects_;
  std::vector<DrawItem> opaque_, blended_;
  std::vector<LightChoice> opaqueLights_;  // per opaque item
  InstanceGroups opaqueGroups_;
  glm::mat4 instanceModels_[kMaxInstances];   // one instanced draw's, uploaded together
  float instanceLights_[kMaxInstances * 12];  // and their lights, three vec4 each (see PackLight)
  std::vector<const host::LightItem*> dirs_, points_;
  std::vector<ShadowCaster> casters_;
  std::vector<const host::RenderTexture*> liveTargets_;
  int pixelLights_ = 8;
  bool detailMaps_ = true;  // the quality level's
  float renderScale_ = 0;   // dynamic resolution's scale; 0: the quality level's
  bool shadowReady_ = false;
  glm::mat4 shadowMatrix_{1};
  float shadowDistance_ = 0;
  float shadowWorldTexel_ = 0;
  float minPixelAngle_ = 0;  // radius over distance below which a draw covers no pixel
  float fogReach_ = 0;       // units from the camera past which the fog hides everything
  // Objects whose radius exceeds this fraction of their distance, lit by more than one light,
  // are drawn in tiles.
  static constexpr float kTiledAngle = 0.5f;
  static constexpr int kTileColumns = 4, kTileRows = 3;
  std::vector<glm::ivec4> lightRects_;  // per light of the frame: x0, y0, x1, y1 in pixels
  const host::LightItem* lightBase_ = nullptr;
  int targetWidth_ = 0, targetHeight_ = 0;
  bool blendedPass_ = false;
};

}  // namespace desktop
