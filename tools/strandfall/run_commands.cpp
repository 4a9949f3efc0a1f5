// sim, play and scenario: headless runs of scenes and scenario files.
#include <cstdio>
#include <filesystem>

#include "commands.h"
#include "host/app/application.h"
#include "host/scene/scene_service.h"
#include "scenario_runner.h"

namespace strandfall {

// Takes a path ending in .yaml, a build list index in digits, or a scene name. The load counts as
// done only if, one frame later, the active scene bears the expected name.
bool StartScene(Session& session, const std::string& scene) {
  auto& scenes = session.engine().Get<host::SceneService>();
  bool requested = false;
  std::string name = scene;
  // The empty test matters: find_first_not_of also returns npos for an empty string, which would
  // then reach stoi.
  bool isIndex = !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
  if (scene.size() > 5 && scene.compare(scene.size() - 5, 5, ".yaml") == 0) {
    requested = scenes.LoadSceneFile(scene);
    // A scene file is expected to give a scene named after it: levels/Cave.yaml must make Cave the
    // active scene.
    name = std::filesystem::path(scene).stem().string();
  } else if (isIndex) {
    int index = std::stoi(scene);
    requested = scenes.LoadScene(index);
    if (const std::string* n = scenes.buildList().NameAt(index)) name = *n;
  } else {
    requested = scenes.LoadScene(scene);
  }
  if (requested) session.engine().Frame();
  host::Scene* now = session.engine().activeScene();
  if (!requested || !now || now->name() != name) {
    std::fprintf(stderr, "strandfall: scene '%s' did not load (see the log above)\n", scene.c_str());
    return false;
  }
  return true;
}

namespace {

// A negative length means not given; seconds win over frames when both are set.
void RunFor(host::Engine& engine, RunLength length, int defaultFrames) {
  if (length.seconds >= 0) {
    engine.RunSeconds(length.seconds);
    return;
  }
  int frames = length.frames >= 0 ? length.frames : defaultFrames;
  // Starts at 1 because StartScene has already run a frame: a length of 600 runs 599 more. A quit
  // request ends the loop early.
  for (int i = 1; i < frames && !host::Application::quitRequested(); ++i) engine.Frame();
}

}  // namespace

int RunSim(const CommonOptions& common, const std::string& scene, RunLength length, bool watch) {
  Session session(common, DataFolder::Temporary, /*echoLog=*/true);
  if (!session.ok() || !StartScene(session, scene)) return 1;
  if (watch) {
    if (int status = RunWatched(session, length, /*defaultFrames=*/-1)) return status;  // until stopped
  } else {
    RunFor(session.engine(), length, 600);
  }
  std::printf("strandfall sim: %s ran %llu frames, %.3f s of game time\n", scene.c_str(),
              static_cast<unsigned long long>(session.engine().clock().frameCount()), session.engine().clock().time());
  return 0;
}

PlayRunner& DesktopPlayRunner() {
  // Null until other code assigns through the returned reference. As a function's static it is
  // ready even for code that runs before main.
  static PlayRunner runner = nullptr;
  return runner;
}

int RunPlay(const PlayRequest& request) {
  if (PlayRunner runner = DesktopPlayRunner()) return runner(request);
  std::printf("strandfall play: the desktop runtime is not built; running the scene headless\n");
  Session session(request.common, DataFolder::Player, /*echoLog=*/true);
  if (!session.ok() || !StartScene(session, request.scene.empty() ? "0" : request.scene)) return 1;
  RunFor(session.engine(), request.length, 600);
  return 0;
}

int RunScenarios(const CommonOptions& common, const std::vector<std::string>& files, bool json, bool verbose) {
  std::vector<ScenarioResult> results;
  ScenarioRunner runner(common, verbose && !json);
  for (const std::string& file : files) {
    std::vector<ScenarioResult> runs = runner.Run(file);
    if (!json) std::fputs(ResultsAsText(runs).c_str(), stdout);
    // Flushed per file so that finished results show before the next file, which may run long.
    std::fflush(stdout);
    results.insert(results.end(), runs.begin(), runs.end());
  }
  bool all = true;
  for (auto& r : results) all = all && r.passed;
  // JSON waits until the end because all files share one document. With no files, all stays true
  // and the status is 0.
  if (json) std::fputs(ResultsAsJson(results).c_str(), stdout);
  return all ? 0 : 1;
}

}  // namespace strandfall
