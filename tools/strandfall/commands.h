#pragma once
// The strandfall subcommands. Each returns the process exit status (0 on success).
#include <string>
#include <vector>

#include "session.h"

namespace strandfall {

struct RunLength {
  int frames = -1;      // < 0: not given
  double seconds = -1;  // real seconds on the virtual clock; < 0: not given
};

// With `watch`, the run is paced in real time and edits of the assets folder are applied live.
int RunSim(const CommonOptions& common, const std::string& scene, RunLength length, bool watch = false);
// The frame loop of `--watch` (watch_run.cpp); defaultFrames < 0: until the process is stopped.
int RunWatched(Session& session, RunLength length, int defaultFrames);
int RunScenarios(const CommonOptions& common, const std::vector<std::string>& files, bool json, bool verbose);
int RunValidate(const CommonOptions& common, const std::vector<std::string>& paths);
int RunPrefs(const CommonOptions& common, const std::string& action, const std::vector<std::string>& args);

// `play`: the desktop runtime registers its runner here when it is linked in; without one,
// play runs the scene headless.
struct PlayRequest {
  CommonOptions common;
  std::string scene;  // empty: build index 0
  RunLength length;
  // The window (desktop runtime only).
  std::string size;  // "WxH" pixels; empty: 1280x720
  bool fullscreen = false;
  std::string screenshot;              // PNG file written after the frames, then exit
  bool fpsReport = false;              // time the frames after a warm-up and print the frame rate
  int quality = -1;                    // graphics quality level to start at; < 0: the default
  bool fixedResolution = false;        // the view always at the quality level's own render scale
  bool gles = false;                   // OpenGL ES 3.0 context only
  bool touch = false;                  // show the on-screen touch controls from the start
  float dpi = 0;                       // display density the touch controls are sized for; 0: as reported
  std::string safeArea;                // "L,T,R,B" pixels kept clear of the user interface
  bool watch = false;                  // apply edits of the assets folder while it runs
  std::vector<std::string> debugDraw;  // sight, hearing, nav, colliders
};
using PlayRunner = int (*)(const PlayRequest&);
PlayRunner& DesktopPlayRunner();
int RunPlay(const PlayRequest& request);

// Starts a scene by build name, build index ("0") or file path; false after printing why.
bool StartScene(Session& session, const std::string& scene);

}  // namespace strandfall
