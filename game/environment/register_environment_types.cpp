/*
 * Enters the environment behaviours in the host's type registry, each under its class name, so
 * that the host can refer to them by string.
 */
#include "game/environment/register_environment_types.h"

#include "game/environment/button_lamp.h"
#include "game/environment/control_animate_lights.h"
#include "game/environment/controls.h"
#include "game/environment/freebie_camera_hookup_script.h"
#include "game/environment/monitor.h"
#include "game/environment/object_rotator.h"
#include "game/environment/qt_light_blink.h"
#include "game/environment/tablet_display_controller.h"
#include "game/environment/tablet_input.h"
#include "game/environment/weather_controller.h"

void RegisterEnvironmentTypes() {
  host::TypeRegistry& r = host::TypeRegistry::Get();
  // Each name is a literal kept apart from the class it stands for, so a renamed class keeps its
  // old registered name until the string is changed as well. A behaviour added to this folder
  // needs an include above and its own line here.
  r.Register<WeatherController>("WeatherController");
  r.Register<QT_LightBlink>("QT_LightBlink");
  r.Register<ButtonLamp>("ButtonLamp");
  r.Register<ControlAnimateLights>("ControlAnimateLights");
  r.Register<Monitor>("Monitor");
  r.Register<FreebieCameraHookupScript>("FreebieCameraHookupScript");
  r.Register<TabletDisplayController>("TabletDisplayController");
  r.Register<TabletInput>("TabletInput");
  r.Register<ObjectRotator>("ObjectRotator");
  r.Register<Controls>("Controls");
}
