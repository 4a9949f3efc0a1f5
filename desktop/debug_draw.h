#pragma once
// DebugDraw: puts the debug shapes (host/devtools/debug_shapes.h) over the 3-D frame, seen
// through the camera that draws to the screen, on Dear ImGui's background layer (under the
// tools' windows, over the game). Lines are clipped at the camera's near plane.
#include "host/devtools/debug_shapes.h"

namespace host {
class Engine;
}

namespace desktop {

class DebugDraw {
 public:
  // Gathers the shapes of `layers` and draws them; call inside an ImGui frame.
  void Draw(host::Engine& engine, unsigned layers, int width, int height);
  const host::DebugShapes& shapes() const { return shapes_; }

 private:
  host::DebugShapes shapes_;
};

}  // namespace desktop
