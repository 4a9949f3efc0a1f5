/*
 * Ties the player behaviours to the string keys by which the type registry knows them. Control
 * runs straight down one list against the single shared registry.
 */
#include "game/player/register_player_types.h"

#include "game/player/camera_follow.h"
#include "game/player/health_bar_handler.h"
#include "game/player/health_manager.h"
#include "game/player/ik_control.h"
#include "game/player/mouse_look.h"
#include "game/player/player_controls.h"
#include "game/player/player_motor.h"
#include "game/player/smooth_look_at.h"
#include "host/core/type_registry.h"

void RegisterPlayerTypes() {
  auto& r = host::TypeRegistry::Get();
  r.Register<PlayerControls>("PlayerControls");
  r.Register<HealthBarHandler>("HealthBarHandler");
  r.Register<HealthManager>("HealthManager");
  // The key repeats the class's own lower-case spelling; a reference by name has to use the same
  // text.
  r.Register<cameraFollow>("cameraFollow");
  r.Register<SmoothLookAt>("SmoothLookAt");
  r.Register<MouseLook>("MouseLook");
  r.Register<IKControl>("IKControl");
  r.Register<PlayerMotor>("PlayerMotor");
}
