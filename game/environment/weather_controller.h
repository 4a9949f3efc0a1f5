#pragma once
// WeatherController: sets a level's mood (day, wet day, night, wet night) on its first frame;
// its public operations switch moods, the vehicle head light and fog later.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/render/light.h"
#include "host/render/material.h"

class WeatherController : public host::Behaviour {
 public:
  host::Ref<host::Material> skynight;
  host::Ref<host::Material> skyday;
  int isDay = 0;  // 1 day, 2 wet day, 3 night, 4 wet night; anything else applies nothing
  host::Ref<host::Light> dLight;
  host::Ref<host::GameObject> rain;

  void Start() override;
  void NightMode();
  void nightLightandRain();
  void VehLightsOn();
  void SetFogOff();

  static void Reflect(host::TypeBuilder<WeatherController>& t);

 private:
  void DayLight();
  void DayLightandRain();
  // Sets the main light when the scene gave one; a mood without it still sets sky and ambient.
  void SetLightIntensity(float intensity);
};
