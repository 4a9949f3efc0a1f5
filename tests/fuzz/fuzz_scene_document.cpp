// Scene, prefab and resource files: read, plan and build into a headless engine.
#include "fuzz_support.h"
#include "game/register_types.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "host/testing/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  static host::testing::World* world = [] {
    auto* w = new host::testing::World();
    RegisterGameTypes();
    return w;
  }();
  fuzz::QuietLog();
  std::string text = fuzz::Text(data, size);
  // The kind follows the file's own top key, as validate guesses it outside the folders.
  host::DocumentKind kind = text.find("root:") != std::string::npos   ? host::DocumentKind::Prefab
                            : text.find("type:") != std::string::npos ? host::DocumentKind::Resource
                                                                      : host::DocumentKind::Scene;
  auto doc = host::SceneDocument::FromText(text, "fuzz.yaml", kind);
  if (!doc->readable) return 0;
  host::Engine& engine = world->engine();
  auto& scenes = engine.Get<host::SceneService>();
  if (kind == host::DocumentKind::Resource) {
    host::LoadErrors errors;
    host::BuildResource(*doc, &scenes.prefabs(), errors);
    return 0;
  }
  host::Scene& scene = engine.CreateScene("fuzz");
  host::SceneBuilder builder(engine, doc, scene, &scenes.prefabs());
  builder.RunToEnd();
  engine.UnloadScene(scene);
  return 0;
}
