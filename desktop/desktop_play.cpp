/*
 * Turns a filled PlayOptions into one run of the game and an exit status. Play checks for a
 * display, builds the engine and its services, opens the window and starts the scene, then either
 * times frames for a report or runs them until a limit or the closing window stops it. One status
 * value links the start-up steps: once it is nonzero the window, scene, tools and frame loop are
 * passed over, and the objects already built are still torn down in order. Status 2 means no
 * display or window, 1 a bad setting, scene or screenshot write. The two text parsers stand apart
 * and write their results only when the whole text is valid.
 */
#include "desktop/desktop_play.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "desktop/desktop_runtime.h"
#include "host/ads/ad_network.h"
#include "host/app/application.h"
#include "host/app/screen.h"
#include "host/core/data.h"
#include "host/core/log.h"
#include "host/devtools/debug_shapes.h"
#include "host/devtools/scene_reloader.h"
#include "host/engine.h"
#include "host/prefs/data_dir.h"
#include "host/render/quality_settings.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/scene/yaml_reader.h"
#include "host/services.h"

namespace desktop {

bool ParseInsets(const std::string& text, host::ScreenInsets& insets) {
  int v[4] = {};
  size_t at = 0;
  for (int i = 0; i < 4; ++i) {
    // The first three parts end at a comma and the fourth takes all that is left: "88,0,88,24" is
    // cut at 2, 4 and 7, then at its end, 10. A fifth number stays inside the last part ("4,5"),
    // where its comma fails the digit test.
    const size_t end = i < 3 ? text.find(',', at) : text.size();
    if (end == std::string::npos) return false;
    std::string part = text.substr(at, end - at);
    while (!part.empty() && part.front() == ' ') part.erase(part.begin());
    while (!part.empty() && part.back() == ' ') part.pop_back();
    // At most five digits keeps std::stoi from overflowing and throwing; "99999" passes here and
    // is turned down by the range check. Signs and decimal points are not digits, so they fail
    // too.
    if (part.empty() || part.size() > 5 || part.find_first_not_of("0123456789") != std::string::npos) return false;
    v[i] = std::stoi(part);
    if (v[i] > 16384) return false;
    at = end + 1;
  }
  insets = {v[0], v[1], v[2], v[3]};
  return true;
}

bool ParseSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find_first_of("xX");
  // An x at either end would leave one side empty. In "1280x720" it is at 4, giving "1280" and
  // "720"; a second x would land in the right-hand part and fail the digit test.
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  const std::string a = text.substr(0, x), b = text.substr(x + 1);
  if (a.find_first_not_of("0123456789") != std::string::npos || b.find_first_not_of("0123456789") != std::string::npos)
    return false;
  if (a.size() > 5 || b.size() > 5) return false;
  const int w = std::stoi(a), h = std::stoi(b);
  if (w < 1 || h < 1 || w > 16384 || h > 16384) return false;
  width = w;
  height = h;
  return true;
}

namespace {

// Accepts a .yaml path, a build index or a build name, and works out which scene name should
// result. Success is judged by the scene that is active afterwards, not by the load call's answer
// alone.
bool StartScene(host::Engine& engine, const std::string& scene) {
  auto& scenes = engine.Get<host::SceneService>();
  bool requested = false;
  std::string name = scene;
  // Up to five digits count as an index, which std::stoi can hold; a longer run of digits is taken
  // as a scene name.
  const bool isIndex = !scene.empty() && scene.size() < 6 && scene.find_first_not_of("0123456789") == std::string::npos;
  if (scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".yaml") == 0) {
    requested = scenes.LoadSceneFile(scene);
    // The file's stem is the name expected of the loaded scene: "levels/dock.yaml" must end up as
    // "dock".
    name = std::filesystem::path(scene).stem().string();
  } else if (isIndex) {
    const int index = std::stoi(scene);
    requested = scenes.LoadScene(index);
    // When the build list has no name for the index, `name` stays the digits themselves.
    if (const std::string* n = scenes.buildList().NameAt(index)) name = *n;
  } else {
    requested = scenes.LoadScene(scene);
  }
  // The active scene is looked at only after one frame, so a load that completes during that frame
  // counts.
  if (requested) engine.Frame();
  host::Scene* now = engine.activeScene();
  if (!requested || !now || now->name() != name) {
    std::fprintf(stderr, "strandfall play: scene '%s' did not load (see the log above)\n", scene.c_str());
    return false;
  }
  return true;
}

// The safe-area setting of assets/settings/display.yaml; a missing file means no insets, a bad
// one is reported with where it is.
bool ReadSafeArea(host::Engine& engine, host::ScreenInsets& out) {
  auto* db = engine.Find<host::AssetDatabase>();
  const std::string path = db ? db->PathOf("settings", "display") : std::string();
  std::error_code ec;
  // Without an asset database the path is empty and is treated like a missing file. The error_code
  // form of exists reports trouble through `ec` instead of throwing.
  if (path.empty() || !std::filesystem::exists(path, ec)) return true;
  host::DataNode root;
  std::string error;
  if (!host::ReadYamlFile(path, root, error)) {
    std::fprintf(stderr, "strandfall play: %s\n", error.c_str());
    return false;
  }
  const host::DataNode* node = root.IsMap() ? root.Find("safeArea") : nullptr;
  if (!node) return true;
  int v[4] = {};
  bool ok = node->IsSequence() && node->items().size() == 4;
  // Stops at the first bad entry. Fractions are cut off, so 88.7 becomes 88, and `out` is
  // untouched unless all four entries pass.
  for (size_t i = 0; ok && i < 4; ++i) {
    float f = 0;
    ok = node->items()[i].AsFloat(f) && f >= 0 && f <= 16384;
    v[i] = static_cast<int>(f);
  }
  if (!ok) {
    std::fprintf(stderr, "strandfall play: %s: safeArea must be [left, top, right, bottom] in pixels, found %s\n",
                 node->where().ToString().c_str(), node->ToString().c_str());
    return false;
  }
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

// Used both by Play's early check of the environment and when opening the window fails with a "no
// display" error.
void NoDisplay(const std::string& why) {
  std::fprintf(stderr,
               "strandfall play: cannot open the game window: %s\n"
               "  To run a scene without a window use `strandfall sim SCENE`;\n"
               "  to play or take screenshots without a screen, start it under a virtual display:\n"
               "  `xvfb-run -a strandfall play ...`\n",
               why.c_str());
}

// --watch and --debug-draw: the reloader and the overlay's drawing switches.
bool StartDesignerTools(const PlayOptions& o, host::Engine& engine, DesktopRuntime& runtime,
                        std::unique_ptr<host::SceneReloader>& reloader) {
  unsigned layers = 0;
  std::string error;
  if (!host::DebugShapes::ParseLayers(o.debugDraw, layers, error)) {
    std::fprintf(stderr, "strandfall play: --debug-draw: %s\n", error.c_str());
    return false;
  }
  runtime.overlay().SetDebugLayers(layers);
  if (!o.watch) return true;
  // The caller's unique_ptr owns the reloader and the overlay gets a bare pointer, handed over
  // only once Start has succeeded.
  reloader = std::make_unique<host::SceneReloader>(engine);
  if (!reloader->Start(error)) {
    std::fprintf(stderr, "strandfall play: --watch: %s\n", error.c_str());
    return false;
  }
  runtime.overlay().SetReloader(reloader.get());
  return true;
}

// Frames of the running game, timed after a warm-up, and what they cost.
int ReportFps(DesktopRuntime& runtime, host::Engine& engine, const PlayOptions& o) {
  using Clock = std::chrono::steady_clock;
  // A window closed during the warm-up ends the run with status 0 and no report.
  for (int i = 0; i < PlayOptions::kWarmUpFrames; ++i)
    if (!runtime.Step()) return 0;
  const int frames = o.frames > 0 ? o.frames : 600;
  double worst = 0, engineMs = 0, renderMs = 0, scaleSum = 0;
  float lowestScale = 1;
  // Processor time of every thread (the software rasteriser's too): unlike the frame rate it
  // hardly moves when other work shares the machine.
  auto cpuSeconds = [] {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
  };
  const double cpuStart = cpuSeconds();
  const auto start = Clock::now();
  auto last = start;
  int done = 0;
  for (; done < frames; ++done) {
    // A step that ends the run is not counted, and `last` stays at the final counted frame, so
    // `seconds` covers just the `done` frames.
    if (!runtime.Step()) break;
    const auto now = Clock::now();
    worst = std::max(worst, std::chrono::duration<double>(now - last).count());
    last = now;
    engineMs += runtime.times().engineMs;
    renderMs += runtime.times().renderMs;
    scaleSum += runtime.times().renderScale;
    lowestScale = std::min(lowestScale, runtime.times().renderScale);
  }
  const double seconds = std::chrono::duration<double>(last - start).count();
  // Summed over threads, this can exceed the elapsed time: two threads busy for 10 ms each add 20
  // ms.
  const double cpu = cpuSeconds() - cpuStart;
  const host::Scene* scene = engine.activeScene();
  // The averages are guarded against `done` being zero, when the first timed step ends the run.
  // 600 frames in 10 s print as 60.0 fps and a mean of 16.67 ms.
  std::printf(
      "fps-report: scene %s, quality %s, %dx%d (view at %.0f%% of it on average, %.0f%% at the lowest): "
      "%d frames in %.2f s: %.1f fps (mean %.2f ms, worst %.2f ms; "
      "engine %.2f ms, drawing %.2f ms a frame; "
      "processor time %.1f ms a frame; last frame %d scene and %d interface draw calls, %d triangles)\n",
      scene ? scene->name().c_str() : "?", host::QualitySettings::current().name.c_str(), runtime.width(),
      runtime.height(), done > 0 ? scaleSum * 100 / done : 100.0, lowestScale * 100.0, done, seconds,
      seconds > 0 ? done / seconds : 0.0, done > 0 ? seconds * 1000 / done : 0.0, worst * 1000,
      done > 0 ? engineMs / done : 0.0, done > 0 ? renderMs / done : 0.0, done > 0 ? cpu * 1000 / done : 0.0,
      runtime.times().sceneDrawCalls, runtime.times().uiDrawCalls, runtime.times().triangles);
  return 0;
}

RuntimeOptions RuntimeOptionsFor(const PlayOptions& o) {
  const bool screenshot = !o.screenshot.empty();
  RuntimeOptions ro;
  ro.window.width = o.width;
  ro.window.height = o.height;
  ro.window.fullscreen = o.fullscreen;
  ro.window.gles = o.gles;
  ro.touch = o.touch;
  ro.dpi = o.dpi;
  // Waiting for the display would hide the real frame cost in a report. A frame cap, by contrast,
  // is passed on unchanged and still limits one.
  ro.window.vsync = o.vsync && !screenshot && !o.fpsReport;
  ro.frameCap = o.frameCap;
  // Screenshots are of a known picture, at the quality level's own resolution.
  ro.dynamicResolution = !o.fixedResolution && !screenshot;
  ro.pauseOnFocusLoss = !screenshot;  // a virtual display may never give the window focus
  return ro;
}

// Runs the frames asked for (until the window closes when none are) and writes the screenshot
// of the last one; the exit status.
int RunFrames(const PlayOptions& o, host::Engine& engine, DesktopRuntime& runtime, host::SceneReloader* reloader) {
  const bool screenshot = !o.screenshot.empty();
  const int frames = o.frames >= 0 ? o.frames : (screenshot ? 60 : -1);
  const auto start = std::chrono::steady_clock::now();
  Image picture;
  for (int i = 1;; ++i) {
    if (reloader) reloader->Poll();
    // The limit is tested before the step, so `frames` of 0 still runs one frame.
    const bool last = frames >= 0 && i >= frames;
    // The picture is taken inside the last step, after drawing and before the swap, since the back
    // buffer's contents are undefined once swapped.
    const bool more = runtime.Step(last && screenshot ? &picture : nullptr);
    if (!more || last) break;
    if (o.seconds >= 0 && std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= o.seconds)
      break;
  }
  if (!screenshot) return 0;
  // The run can end before the capturing step, through the time limit or a closed window, or that
  // step may not draw because the app is in the background. The framebuffer is then read as it
  // stands.
  if (picture.width == 0) picture = runtime.Capture();
  std::string error;
  if (!WritePng(o.screenshot, picture, error)) {
    std::fprintf(stderr, "strandfall play: %s\n", error.c_str());
    return 1;
  }
  std::printf("strandfall play: wrote %s (%dx%d, %llu frames)\n", o.screenshot.c_str(), picture.width, picture.height,
              static_cast<unsigned long long>(engine.clock().frameCount()));
  return 0;
}

}  // namespace

int Play(const PlayOptions& o, void (*registerTypes)()) {
  // Without a display there is no point loading anything: say so first.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // An empty variable counts as unset. Naming an SDL video driver is enough to go on, as some
  // drivers need neither display server.
  if ((!display || !*display) && (!wayland || !*wayland) && (!driver || !*driver)) {
    NoDisplay("no display (DISPLAY and WAYLAND_DISPLAY are not set)");
    return 2;
  }
  const bool screenshot = !o.screenshot.empty();
  auto console = std::make_shared<host::ConsoleSink>();
  host::Log::ClearSinks();
  host::Log::AddSink(console);
  int status = 0;
  {
    // This block destroys its objects before the console sink is removed, so messages logged
    // during teardown still reach it. Locals go in reverse order: the reloader, the runtime, then
    // the engine, which the runtime's destructor still uses.
    host::EngineOptions eo;
    // Screenshots are of a known moment: frames on the virtual clock. Play runs in real time.
    eo.virtualClock = screenshot;
    eo.frameSeconds = o.dt > 0 ? o.dt : 1.0 / 60.0;
    eo.seed = o.seed;
    host::Engine engine(eo);
    if (registerTypes) registerTypes();
    const std::string dataDir = o.dataDir.empty() ? host::DefaultDataDir() : o.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    host::ServiceOptions so;
    so.headless = false;
    // `so` holds bare pointers into `dataDir` and `o.assets`, so both strings must outlive the
    // InstallServices call.
    so.dataDir = dataDir.c_str();
    if (!o.assets.empty()) so.assets = o.assets.c_str();  // before any service reads its settings
    host::InstallServices(engine, so);
    host::ScreenInsets safeArea = o.safeArea;
    // Insets from the command line win, and display.yaml is then not read at all.
    if (!o.safeAreaGiven && !ReadSafeArea(engine, safeArea)) status = 1;
    host::Screen::SetSafeAreaInsets(safeArea);
    // A bad setting does not stop the loop, so each one is reported in the same run.
    for (const std::string& setting : o.ads) {
      std::string error;
      if (!host::ads::ApplyNetworkOption(setting, error)) {
        std::fprintf(stderr, "strandfall play: --ads '%s': %s\n", setting.c_str(), error.c_str());
        status = 1;
      }
    }
    DesktopRuntime runtime;
    std::string error;
    if (status == 0 && !runtime.Open(engine, RuntimeOptionsFor(o), error)) {
      // rfind with position 0 tests whether the message starts with "no display".
      if (error.rfind("no display", 0) == 0)
        NoDisplay(error);
      else
        std::fprintf(stderr, "strandfall play: %s\n", error.c_str());
      status = 2;
    }
    if (status == 0 && !StartScene(engine, o.scene.empty() ? "0" : o.scene)) status = 1;
    std::unique_ptr<host::SceneReloader> reloader;
    if (status == 0 && !StartDesignerTools(o, engine, runtime, reloader)) status = 1;
    if (status == 0 && o.quality >= 0) host::QualitySettings::SetQualityLevel(o.quality);
    if (status == 0 && o.fpsReport) status = ReportFps(runtime, engine, o);
    if (status == 0 && !o.fpsReport) status = RunFrames(o, engine, runtime, reloader.get());
  }
  host::Log::RemoveSink(console);
  return status;
}

}  // namespace desktop
