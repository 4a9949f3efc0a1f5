#pragma once
// `strandfall play` on the desktop: an engine on the real clock (or the virtual one for
// screenshots) with the desktop services (OpenAL audio), the window, and the scene.
#include <cstdint>
#include <string>
#include <vector>

#include "host/app/screen.h"

namespace desktop {

struct PlayOptions {
  std::string scene;               // build name, build index or .yaml file; empty: build index 0
  int width = 1280, height = 720;  // window size, pixels
  bool fullscreen = false;
  bool vsync = true;
  bool gles = false;   // OpenGL ES 3.0 only (the phones' API)
  bool touch = false;  // on-screen touch controls shown from the start
  float dpi = 0;       // display density for the touch controls; 0: as the display reports
  // Insets kept clear of the user interface, pixels; unset: assets/settings/display.yaml.
  bool safeAreaGiven = false;
  host::ScreenInsets safeArea;
  int frameCap = 0;        // frames per second at most; 0: none
  std::string screenshot;  // PNG written after `frames` frames, then exit
  int frames = -1;         // < 0: until the window closes (screenshots: 60)
  double seconds = -1;     // real seconds to run; < 0: not given
  // The engine, as the command line's common options set it.
  std::string dataDir;  // empty: the player's own folder
  std::string assets;   // empty: the default assets folder
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;  // virtual clock step for screenshots
  std::vector<std::string> ads;
  // Designer tools (docs/designers.md).
  bool watch = false;                  // apply edits of the assets folder while it runs
  std::vector<std::string> debugDraw;  // sight, hearing, nav, colliders
  bool fpsReport = false;              // time `frames` frames (default 600) after kWarmUpFrames, vsync off
  int quality = -1;                    // graphics quality level set once the scene has started; < 0: default
  bool fixedResolution = false;        // no dynamic resolution (screenshots never have it)
  static constexpr int kWarmUpFrames = 60;
};

// "1280x720" -> width, height (each 1..16384); false on anything else.
bool ParseSize(const std::string& text, int& width, int& height);
// "88,0,88,24" -> left, top, right, bottom pixels (each 0..16384); false on anything else.
bool ParseInsets(const std::string& text, host::ScreenInsets& insets);

// Runs the game; returns the exit status. `registerTypes` registers the game's behaviour
// types (the desktop library does not link the game itself).
int Play(const PlayOptions& options, void (*registerTypes)());

}  // namespace desktop
