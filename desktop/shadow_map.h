#pragma once
// ShadowMap: the depth picture of the main directional light, seen from the light over the
// part of the camera's view that shadows cover (up to the quality level's shadow distance).
// The light's box is a sphere round that slice of the view, so it keeps its size as the camera
// turns, and it moves in whole texels so shadow edges do not crawl while the camera walks.
// Sampled with depth comparison and bilinear filtering, which softens the edges.
#include <glm/glm.hpp>
#include <string>

#include "desktop/gl_program.h"

namespace desktop {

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

  // Binds the map's framebuffer (made or resized to `size`), clears it and sets the depth state
  // for casters; End puts the state back. Draw casters with program() between them.
  void Begin(int size);
  void End();
  const GlProgram& program() const { return program_; }
  int mvpUniform() const { return uMvp_; }
  unsigned texture() const { return depth_; }
  int size() const { return size_; }

 private:
  GlProgram program_;
  int uMvp_ = -1;
  unsigned framebuffer_ = 0, depth_ = 0;
  int size_ = 0;
};

}  // namespace desktop
