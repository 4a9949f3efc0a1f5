#pragma once
// What the desktop tests of the shipped game share: the game on an engine (the shipped assets,
// the game's types, the services), a hidden window for the runtime, and running the strandfall
// command as another process.
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>

#include "desktop/desktop_runtime.h"
#include "game/register_types.h"
#include "host/engine.h"
#include "host/input/input_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"

namespace desktop_test {

// The shipped game, ready to load its scenes. `virtualClock` false runs on real time.
inline std::unique_ptr<host::Engine> ShippedGame(bool virtualClock = true, host::ServiceOptions so = {}) {
  host::EngineOptions eo;
  eo.virtualClock = virtualClock;
  auto engine = std::make_unique<host::Engine>(eo);
  RegisterGameTypes();
  host::InstallServices(*engine, so);
  engine->Get<host::AssetDatabase>().SetRoot(host::AssetDatabase::DefaultRoot());
  engine->Get<host::SceneService>().ReloadBuildList();
  engine->Get<host::InputSystem>().LoadBindings(engine->Get<host::AssetDatabase>().PathOf("settings", "input"));
  return engine;
}

// A window that draws without being shown, at this size; no vsync, no pause on focus loss.
inline desktop::RuntimeOptions HiddenWindow(int width, int height) {
  desktop::RuntimeOptions ro;
  ro.window.width = width;
  ro.window.height = height;
  ro.window.vsync = false;
  ro.window.hidden = true;
  ro.pauseOnFocusLoss = false;
  return ro;
}

// Runs a command line; returns its standard output and error together, `status` its exit
// status (-1 when it did not exit).
inline std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  status = -1;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[512];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int raw = ::pclose(p);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

}  // namespace desktop_test
