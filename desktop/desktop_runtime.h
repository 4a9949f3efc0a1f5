#pragma once
// DesktopRuntime: runs an engine in a window. Each step pumps the window's events (quit,
// resize, focus, keys, pointer, gamepad), runs one engine frame, draws the 3-D frame, the user
// interface, the ads and the developer overlay, and presents it. The app's life cycle pauses
// the engine (Engine::SetAppCovered): SDL's will-enter-background / did-enter-foreground (the
// phone's), the window minimised or hidden, and (with pauseOnFocusLoss) the focus lost. While
// paused, frames still run on real time but game time, game input and sound hold; in the
// background (or minimised) nothing is drawn.
// Keys of the runtime itself: F1 developer overlay, F11 or Alt+Enter fullscreen.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "desktop/dev_overlay.h"
#include "desktop/screenshot.h"
#include "desktop/window.h"
#include "host/render/dynamic_resolution.h"

union SDL_Event;

namespace host {
class AudioBackend;
class Engine;
}  // namespace host

namespace desktop {

class SceneRenderer;
class UiRenderer;
class SdlInput;

struct RuntimeOptions {
  WindowOptions window;
  int frameCap = 0;  // frames per second at most; 0: no cap (vsync paces)
  bool pauseOnFocusLoss = true;
  bool touch = false;  // on-screen touch controls shown from the start
  float dpi = 0;       // display density for the touch controls; 0: as the display reports
  // The 3-D view drawn at a lower resolution while frames run long (host::DynamicResolution,
  // within the quality level's range); off: always at the level's own render scale.
  bool dynamicResolution = false;
};

class DesktopRuntime;
// SDL's event watch for the app's life cycle (see DesktopRuntime::Watched).
int WatchLifeCycle(void* runtime, SDL_Event* e);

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
  // Sends the app to the background (true) or brings it back.
  void SetPaused(bool paused);
  DevOverlay& overlay() { return overlay_; }
  const FrameTimes& times() const { return times_; }
  Window& window() { return window_; }
  // The SDL input source (keys, pointer, pad, touch); null before Open.
  SdlInput* input() const { return input_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  friend int WatchLifeCycle(void* runtime, SDL_Event* e);
  // A phone's system announces the app's suspension (and its end) through SDL's event watch,
  // on the thread that delivers it (Android: its own UI thread, iOS: the main thread), and
  // may freeze the app before another frame runs. What is safe from any thread runs at once;
  // the whole pause runs too when the watch is on the game's thread between frames.
  void Watched(const SDL_Event& e);
  void TrackStorePath();
  bool PumpEvents();
  void HandleLifeCycle(const SDL_Event& e);
  void Away(bool away);
  void TrackPause();
  void SyncScreenSize();

  host::Engine* engine_ = nullptr;
  RuntimeOptions options_;
  Window window_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<UiRenderer> ui_;
  SdlInput* input_ = nullptr;  // owned by the engine's input system
  DevOverlay overlay_;
  FrameTimes times_;
  host::DynamicResolution resolution_;
  bool paused_ = false;
  bool quit_ = false;
  bool toldLandscape_ = false;
  bool away_ = false;  // in the background or minimised: frames run, nothing is drawn
  int width_ = 0, height_ = 0;
  double lastStep_ = 0;
  // The life-cycle watch: the game's thread, whether it is inside a frame (read only there),
  // the audio device to hold and the store file to sync from any thread.
  bool watching_ = false;
  std::thread::id gameThread_;
  bool inFrame_ = false;
  host::AudioBackend* audio_ = nullptr;
  std::atomic<bool> heldByWatch_{false};
  std::mutex storeMutex_;
  std::string storePath_;  // written on the game's thread under storeMutex_
};

}  // namespace desktop
