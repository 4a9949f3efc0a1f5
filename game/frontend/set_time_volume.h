#pragma once
// SetTimeVolume: silences the game while its panel is shown (master volume 0 and the global
// audio pause), and restores full volume when the panel goes. Game time is left alone.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class SetTimeVolume : public host::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(host::TypeBuilder<SetTimeVolume>&) {}
};
