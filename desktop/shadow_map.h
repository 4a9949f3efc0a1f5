#pragma once
// ShadowMap: the depth picture of the main directional light, seen from the light over the
// part of the camera's view that shadows cover (up to the quality level's shadow distance).
// The light's box is a sphere round that slice of the view, so it keeps its size as the camera
// turns, and it moves in whole texels so shadow edges do not crawl while the camera walks.
// Sampled with depth comparison and bilinear filtering, which softens the edges.
//
// Casters are drawn by the mesh: every caster of one mesh and winding goes in one instanced
// draw, its model matrix read per instance, so a level's hundred crates and walls cost a
// handful of draws.
#include <glm/glm.hpp>
#include <map>
#include <string>
#include <vector>

#include "desktop/gl_program.h"

namespace desktop {

struct GpuMesh;

// One mesh placed in the world that throws a shadow.
struct ShadowCaster {
  const GpuMesh* mesh = nullptr;
  glm::mat4 model{1};
  bool mirrored = false;  // the model turns the winding round
};

class ShadowMap {
 public:
  // Units the light's box reaches back toward the light beyond the view's slice, so casters
  // between the sun and the slice (a tall wall out of view) still throw their shadow into it.
  static constexpr float kBackReach = 40;

  ~ShadowMap();
  bool Create(bool es, std::string& error);
  // The light's view-projection fitted round `corners` (the world corners of the view's
  // slice) for a light shining along `lightDir`, on a map of `size` texels.
  static glm::mat4 Fit(const glm::vec3 (&corners)[8], const glm::vec3& lightDir, int size);

  // The texels of a map of `size` that lookups from inside the view's slice (`corners`, as
  // given to Fit) can reach, with room for the lookup's offset and filter: x, y, width, height.
  static glm::ivec4 Footprint(const glm::vec3 (&corners)[8], const glm::mat4& lightViewProj, int size);

  // Draws the depth of `casters` (closed meshes; their order is changed) seen through
  // `lightViewProj` into the `footprint` texels of the map, made or resized to `size` texels a
  // side, and returns the number of draw calls. Texels outside the footprint are left as they
  // were: nothing the camera sees looks them up. Nothing is allocated once the largest set of
  // casters has been seen.
  int Render(int size, const glm::mat4& lightViewProj, const glm::ivec4& footprint, std::vector<ShadowCaster>& casters);
  unsigned texture() const { return depth_; }
  int size() const { return size_; }

 private:
  void Begin(int size, const glm::ivec4& footprint);
  void End();
  // The mesh's vertex array for casters: its positions and indices, and the instance matrices.
  unsigned ArrayFor(const GpuMesh& mesh);

  GlProgram program_;
  int uLightViewProj_ = -1;
  unsigned framebuffer_ = 0, depth_ = 0;
  int size_ = 0;
  unsigned instances_ = 0;       // buffer of model matrices, one per caster
  size_t instanceCapacity_ = 0;  // matrices it holds
  std::vector<glm::mat4> models_;
  std::map<unsigned, unsigned> arrays_;  // mesh's vertex array -> caster vertex array
};

}  // namespace desktop
