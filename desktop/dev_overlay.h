#pragma once
// DevOverlay: the developer tools over the game, toggled with F1 (Dear ImGui): frame time and
// rate, draw calls and triangles; the inspector (scene tree with search, the selected object's
// fields live and editable, pause / step / time scale, copy as YAML); the debug drawing
// switches; and, under `--watch`, the problems of the last rejected edit. Debug drawing and
// watch errors show even while the panel is closed. With nothing to show it costs nothing:
// Dear ImGui is not even started.
#include <memory>
#include <string>

#include "desktop/debug_draw.h"
#include "desktop/imgui_layer.h"
#include "desktop/inspector.h"

union SDL_Event;

namespace host {
class Engine;
class SceneReloader;
}  // namespace host

namespace desktop {

class Window;

struct FrameTimes {
  double frameMs = 0;     // whole frame, smoothed
  double engineMs = 0;    // engine.Frame()
  double renderMs = 0;    // drawing and presenting
  float renderScale = 1;  // of the screen's size, the 3-D view was drawn at
  int sceneDrawCalls = 0, uiDrawCalls = 0, triangles = 0, culled = 0;
};

class DevOverlay {
 public:
  bool visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }
  // The window and font the tools draw with (Dear ImGui starts on first use).
  void Attach(Window& window, std::string fontFile);
  // `--watch`: the reloader whose errors the overlay shows (not owned; may be null).
  void SetReloader(const host::SceneReloader* reloader) { reloader_ = reloader; }
  // Debug drawing layers (host::DebugLayer bits), from --debug-draw or the panel.
  void SetDebugLayers(unsigned layers) { debugLayers_ = layers; }
  unsigned debugLayers() const { return debugLayers_; }
  Inspector& inspector() { return inspector_; }
  const DebugDraw& debugDraw() const { return debugDraw_; }

  // An event for the tools; true when they took it (the game does not see it then).
  bool Handle(const SDL_Event& event);
  // A left click at a pixel (origin bottom-left): true when the tools are under the pointer.
  bool Click(float x, float y);
  // False while the inspector holds the game (paused, no step asked).
  bool RunFrame() { return inspector_.TakeFrame(); }
  // Draws over the finished frame (after the game's user interface).
  void Draw(const FrameTimes& times, host::Engine& engine, int width, int height, bool paused);

 private:
  bool HasWork() const;
  void DrawPanel(const FrameTimes& times, bool paused);
  void DrawWatchErrors();

  bool visible_ = false;
  Window* window_ = nullptr;
  std::string fontFile_;
  ImGuiLayer imgui_;
  bool imguiFailed_ = false;
  Inspector inspector_;
  DebugDraw debugDraw_;
  const host::SceneReloader* reloader_ = nullptr;
  unsigned debugLayers_ = 0;
};

}  // namespace desktop
