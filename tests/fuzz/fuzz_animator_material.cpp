// Animator controllers and materials.
#include "fuzz_support.h"
#include "host/anim/animator_controller.h"
#include "host/render/render_system.h"
#include "host/scene/asset_database.h"
#include "host/testing/world.h"

// Puts one input through two loaders: it is parsed in memory as an animator controller, then
// written to the scratch folder and loaded as a material by an engine that is kept between inputs.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  std::vector<std::string> errors;
  host::AnimatorController::FromYamlText(text, "fuzz.yaml", errors);
  static host::testing::World* world = new host::testing::World();
  fuzz::QuietLog();
  auto& assets = world->engine().Get<host::AssetDatabase>();
  fuzz::WriteScratch("materials/Fuzz.yaml", text);
  // Kept so the shared engine gets its own root back afterwards.
  std::string shipped = assets.root();
  assets.SetRoot(fuzz::Scratch().string());
  std::string error;
  if (auto* render = world->engine().Find<host::RenderSystem>()) render->LoadMaterial(assets, "Fuzz", error);
  assets.SetRoot(shipped);
  return 0;
}
