#include "host/services.h"

#include "host/ads/ad_services.h"
#include "host/anim/animation_system.h"
#include "host/app/application_service.h"
#include "host/audio/audio_system.h"
#include "host/engine.h"
#include "host/input/input_system.h"
#include "host/nav/navigation.h"
#include "host/physics/physics_world.h"
#include "host/physics/register_physics_types.h"
#include "host/prefs/preference_store.h"
#include "host/render/mesh_renderer.h"
#include "host/render/register_render_types.h"
#include "host/render/render_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/ui/register_ui_types.h"
#include "host/ui/ui_system.h"

namespace host {

void InstallServices(Engine& engine, const ServiceOptions& options) {
  (void)options;
  // Each service adds itself here as it lands, in frame order.
  engine.AddService<AssetDatabase>();
  if (options.assets && *options.assets) engine.Get<AssetDatabase>().SetRoot(options.assets);
  // Scene switches happen first in the frame; prefabs and resources load through it.
  engine.AddService<SceneService>(engine);
  // The player's progress: a file under the data folder, or in memory (tests, tools).
  engine.AddService<PreferenceStore>().Open(
      options.dataDir && *options.dataDir ? std::string(options.dataDir) + "/prefs.sqlite" : std::string());
  engine.AddService<InputSystem>(engine.Get<AssetDatabase>().PathOf("settings", "input"));
  engine.AddService<ApplicationService>(options.headless);
  // User interface (pointer clicks right after input, the GUI draw list of each frame) and the
  // render model (materials from assets/materials, generated textures; primitives get a mesh
  // renderer with the default material).
  RegisterUITypes();
  engine.AddService<UISystem>();
  RegisterRenderTypes();
  engine.AddService<RenderSystem>().InstallLoaders(engine.Get<AssetDatabase>());
  engine.primitiveBuilders.push_back(&AddPrimitiveRenderer);
  // Physics (steps at every fixed step, then its messages) and navigation (agents move in the
  // animation pass; navmeshes bake when a scene goes live). Primitives get their collider.
  RegisterPhysicsTypes();
  engine.AddService<PhysicsWorld>();
  engine.primitiveBuilders.push_back(&AddPrimitiveCollider);
  RegisterNavTypes();
  engine.AddService<Navigation>();
  // Animators (animation pass, IK pass) and audio (null mixer headless, the device otherwise).
  InstallAnimation(engine);
  InstallAudio(engine, options.headless);
  // The simulated ad network behind the ad SDK stand-ins, and the rewards package.
  ads::InstallAdServices(engine);
}

void InstallHeadlessServices(Engine& engine) { InstallServices(engine, ServiceOptions{}); }

}  // namespace host
