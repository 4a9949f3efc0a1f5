#pragma once
// QT_LightBlink: flickers the light on its object with random intensities at random short
// pauses of game time.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class QT_LightBlink : public host::Behaviour {
 public:
  float MinTime = 0.0f;    // seconds of game time
  float MaxTime = 0.005f;  // seconds of game time
  float MinIntensity = 0.0f;
  float MaxIntensity = 4.0f;
  bool BlinkOn = true;

  void Update() override;
  static void Reflect(host::TypeBuilder<QT_LightBlink>& t) {
    t.Field("MinTime", &QT_LightBlink::MinTime)
        .Field("MaxTime", &QT_LightBlink::MaxTime)
        .Field("MinIntensity", &QT_LightBlink::MinIntensity)
        .Field("MaxIntensity", &QT_LightBlink::MaxIntensity)
        .Field("BlinkOn", &QT_LightBlink::BlinkOn);
  }

 private:
  float pauseTime = 0.0f;  // seconds left until the next change
};
