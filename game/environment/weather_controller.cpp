/*
 * Applies one weather preset at start, chosen by isDay, and offers the same presets as operations.
 * Each sets the skybox in the global render settings and the intensity of dLight; the night
 * presets also set the ambient colour, and the rainy night shows the rain object and schedules the
 * headlights. A missing light, rain object or headlight is logged as a warning and skipped.
 */
#include "game/environment/weather_controller.h"

#include "host/core/log.h"
#include "host/render/render_settings.h"

void WeatherController::Start() {
  // A number from 1 to 4, not a flag; other values leave the scene's own lighting as it is.
  switch (isDay) {
    case 1:
      DayLight();
      break;
    case 2:
      DayLightandRain();
      break;
    case 3:
      NightMode();
      break;
    case 4:
      nightLightandRain();
      break;
    default:
      break;
  }
}

void WeatherController::SetLightIntensity(float intensity) {
  // Only the intensity is skipped here: the calling preset carries on, so skybox and ambient
  // colour still change without a light.
  if (!dLight) {
    host::Debug::LogWarning(transform().path() + " (WeatherController): no dLight to set");
    return;
  }
  dLight->intensity = intensity;
}

void WeatherController::DayLight() {
  host::RenderSettings::SetSkybox(skyday.get());
  SetLightIntensity(1.0f);
}

void WeatherController::DayLightandRain() {
  host::RenderSettings::SetSkybox(skyday.get());
  SetLightIntensity(0.2f);
}

void WeatherController::NightMode() {
  host::RenderSettings::SetSkybox(skynight.get());
  SetLightIntensity(0.5f);
  host::RenderSettings::SetAmbientLight({0.4905f, 0.4905f, 0.4905f, 1.0f});
}

void WeatherController::nightLightandRain() {
  host::RenderSettings::SetSkybox(skynight.get());
  // dLight adds nothing in this preset, and the ambient colour below is darker than NightMode's,
  // about 0.32 against 0.49.
  SetLightIntensity(0.0f);
  host::RenderSettings::SetAmbientLight({0.3215f, 0.3176f, 0.3176f, 1.0f});
  if (rain)
    rain->SetActive(true);
  else
    host::Debug::LogWarning(transform().path() + " (WeatherController): no rain object to show");
  // The headlights come on ten seconds later. The method is named by a string, the same one
  // Reflect registers, so a rename has to cover both.
  Invoke("VehLightsOn", 10.0f);
}

void WeatherController::VehLightsOn() {
  host::GameObject* tagged = host::GameObject::FindWithTag("HeadLight");
  if (!tagged) {
    host::Debug::LogWarning(transform().path() + " (WeatherController): no object tagged HeadLight");
    return;
  }
  // Only the first child of the one tagged object found is switched on; the tagged object itself
  // is left as it is, so the lights have to sit under that child.
  host::Transform* child = tagged->transform().GetChild(0);
  if (!child) {
    host::Debug::LogWarning(transform().path() + " (WeatherController): " + tagged->transform().path() +
                            " has no child to light");
    return;
  }
  child->gameObject().SetActive(true);
}

void WeatherController::SetFogOff() { host::RenderSettings::SetFog(false); }

void WeatherController::Reflect(host::TypeBuilder<WeatherController>& t) {
  t.Field("skynight", &WeatherController::skynight)
      .Field("skyday", &WeatherController::skyday)
      .Field("isDay", &WeatherController::isDay)
      .Field("dLight", &WeatherController::dLight)
      .Field("rain", &WeatherController::rain);
  // These names let the presets be run by string after the start, independently of isDay, which
  // they neither read nor change.
  t.Op("DayLight", &WeatherController::DayLight)
      .Op("DayLightandRain", &WeatherController::DayLightandRain)
      .Op("NightMode", &WeatherController::NightMode)
      .Op("nightLightandRain", &WeatherController::nightLightandRain)
      .Op("VehLightsOn", &WeatherController::VehLightsOn)
      .Op("SetFogOff", &WeatherController::SetFogOff);
}
