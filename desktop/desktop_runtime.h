#pragma once
// DesktopRuntime: runs an engine in a window. Each step pumps the window's events (quit,
// resize, focus, keys, pointer, gamepad), runs one engine frame, draws the 3-D frame, the user
// interface, the ads and the developer overlay, and presents it. The game pauses while the
// window has no focus (no frames, audio held, keys let go) and resumes where it was.
// Keys of the runtime itself: F1 developer overlay, F11 or Alt+Enter fullscreen.
#include <memory>
#include <string>

#include "desktop/dev_overlay.h"
#include "desktop/screenshot.h"
#include "desktop/window.h"

namespace host {
class Engine;
}

namespace desktop {

class SceneRenderer;
class UiRenderer;
class SdlInput;

struct RuntimeOptions {
  WindowOptions window;
  int frameCap = 0;               // frames per second at most; 0: no cap (vsync paces)
  bool pauseOnFocusLoss = true;
};

class DesktopRuntime {
 public:
  DesktopRuntime();
  ~DesktopRuntime();

  // Opens the window, the renderers and the font, and plugs the SDL input into the engine.
  // False with `error` (no display, no GL context, font missing).
  bool Open(host::Engine& engine, const RuntimeOptions& options, std::string& error);

  // One frame. False once the window was closed or the game asked to quit. With `capture`,
  // the frame's picture is read back before it is presented.
  bool Step(Image* capture = nullptr);
  // Draws the current state (no engine frame); Step does this itself.
  void Render();
  // The picture of the last Render (before presenting).
  Image Capture();

  bool paused() const { return paused_; }
  void SetPaused(bool paused);
  DevOverlay& overlay() { return overlay_; }
  const FrameTimes& times() const { return times_; }
  Window& window() { return window_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  bool PumpEvents();
  void SyncScreenSize();

  host::Engine* engine_ = nullptr;
  RuntimeOptions options_;
  Window window_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  SdlInput* input_ = nullptr;  // owned by the engine's input system
  DevOverlay overlay_;
  FrameTimes times_;
  bool paused_ = false;
  bool audioWasPaused_ = false;
  bool quit_ = false;
  int width_ = 0, height_ = 0;
  double lastStep_ = 0;
};

}  // namespace desktop
