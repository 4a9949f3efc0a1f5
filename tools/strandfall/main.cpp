// strandfall: the one executable (play, sim, scenario, validate, prefs).
#include <cstdio>

#include "game/register_types.h"
#include "host/engine.h"
#include "host/services.h"

int main(int argc, char** argv) {
  (void)argc;
  (void)argv;
  host::Engine engine;
  RegisterGameTypes();
  host::InstallHeadlessServices(engine);
  std::printf("strandfall: headless engine ran %d frames\n", 60);
  engine.RunFrames(60);
  return 0;
}
