#pragma once
// ControlAnimateLights: switches a set of lamps on and off at random on a fixed period.
#include <vector>

#include "game/environment/button_lamp.h"
#include "host/core/behaviour.h"
#include "host/core/random.h"
#include "host/core/type_registry.h"

class ControlAnimateLights : public host::Behaviour {
 public:
  std::vector<host::Ref<ButtonLamp>> controls;
  float interval = 1.0f;   // seconds of game time between steps
  float startTime = 1.0f;  // seconds of game time before the first step

  void Start() override { InvokeRepeating("Run", startTime, interval); }
  static bool intToBool(int Number) { return Number != 0; }

  static void Reflect(host::TypeBuilder<ControlAnimateLights>& t) {
    t.Field("controls", &ControlAnimateLights::controls)
        .Field("interval", &ControlAnimateLights::interval)
        .Field("startTime", &ControlAnimateLights::startTime);
    t.Op("Run", &ControlAnimateLights::Run);
  }

 private:
  void Run() {
    for (auto& lamp : controls) {
      result = host::Random::Range(0, 2);
      lamp->on = intToBool(result);
    }
  }
  int result = 0;
};
