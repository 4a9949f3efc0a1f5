/*
 * Counts a pause down and, once it is used up, draws a new pause and a new intensity. At most one
 * change happens per update, however short the pause.
 */
#include "game/environment/qt_light_blink.h"

#include "host/core/random.h"
#include "host/core/time.h"
#include "host/render/light.h"

void QT_LightBlink::Update() {
  // Switching blinking off freezes the countdown and leaves the light at its last intensity.
  if (!BlinkOn) return;
  pauseTime -= host::Time::deltaTime();
  if (pauseTime > 0) return;
  pauseTime = host::Random::Range(MinTime, MaxTime);
  float intensity = host::Random::Range(MinIntensity, MaxIntensity);
  host::Ref<host::Light> light = GetComponent<host::Light>();
  light->intensity = intensity;
}
