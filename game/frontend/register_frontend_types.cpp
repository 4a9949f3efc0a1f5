/*
 * Enters the front-end behaviours in the shared type registry, each under a string name, and then
 * has the lifetime types add themselves. A further behaviour needs its include above and its own
 * Register line below.
 */
#include "game/frontend/register_frontend_types.h"

#include "game/frontend/avatar_selection.h"
#include "game/frontend/crosspromotion.h"
#include "game/frontend/graphics_level.h"
#include "game/frontend/hint_screen.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/level_tile.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/set_scroll.h"
#include "game/frontend/set_time_volume.h"
#include "game/frontend/social_button.h"
#include "game/frontend/volume_adjust.h"
#include "game/story/register_lifetime_types.h"
#include "host/core/type_registry.h"

void RegisterFrontendTypes() {
  // Bound as a reference so that the registrations land in the shared registry and not in a copy.
  host::TypeRegistry& r = host::TypeRegistry::Get();
  // The strings are independent of the C++ names: a class may be renamed, but lookups by name
  // depend on its string staying the same.
  r.Register<MainMenuManager>("MainMenuManager");
  r.Register<LevelSelection>("LevelSelection");
  r.Register<SetScroll>("SetScroll");
  r.Register<LevelTile>("LevelTile");
  r.Register<GraphicsLevel>("GraphicsLevel");
  r.Register<VolumeAdjust>("VolumeAdjust");
  r.Register<SetTimeVolume>("SetTimeVolume");
  r.Register<SocialButton>("SocialButton");
  r.Register<Crosspromotion>("Crosspromotion");
  r.Register<AvatarSelection>("AvatarSelection");
  r.Register<HintScreen>("HintScreen");
  RegisterLifetimeTypes();
}
