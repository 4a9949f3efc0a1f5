// A scene file loaded as the game loads it, then played for a few frames.
#include "fuzz_support.h"
#include "game/register_types.h"
#include "host/scene/scene_service.h"
#include "host/testing/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static bool registered = (RegisterGameTypes(), true);
  (void)registered;
  std::string file = fuzz::WriteScratch("scenes/Fuzz.yaml", fuzz::Text(data, size));
  host::testing::World world;
  fuzz::QuietLog();
  world.engine().Get<host::SceneService>().LoadSceneFile(file);
  for (int i = 0; i < 5; ++i) world.Step();
  return 0;
}
