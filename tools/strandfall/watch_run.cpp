// sim --watch: the scene runs at the pace of real time while the assets folder is watched, so a
// designer (or a test) can edit files and see them applied as the run goes on.
#include <chrono>
#include <cstdio>
#include <thread>

#include "commands.h"
#include "host/app/application.h"
#include "host/devtools/scene_reloader.h"

namespace strandfall {

int RunWatched(Session& session, RunLength length, int defaultFrames) {
  host::Engine& engine = session.engine();
  host::SceneReloader reloader(engine);
  std::string error;
  if (!reloader.Start(error)) {
    std::fprintf(stderr, "strandfall: --watch: %s\n", error.c_str());
    return 1;
  }
  // Frames keep the virtual clock's step, and are paced so each takes that much real time.
  const auto step = std::chrono::duration<double>(engine.options().frameSeconds);
  const auto start = std::chrono::steady_clock::now();
  auto due = start;
  const int frames = length.frames >= 0 ? length.frames : (length.seconds >= 0 ? -1 : defaultFrames);
  for (int i = 1; !host::Application::quitRequested(); ++i) {
    if (frames >= 0 && i >= frames) break;
    if (length.seconds >= 0 &&
        std::chrono::steady_clock::now() - start >= std::chrono::duration<double>(length.seconds))
      break;
    reloader.Poll();
    engine.Frame();
    std::fflush(stdout);
    due += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
    std::this_thread::sleep_until(due);
  }
  return 0;
}

}  // namespace strandfall
