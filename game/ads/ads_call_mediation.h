#pragma once
// AdsCallMediation: initialises the ad-mediation package on its first frame; the game manager
// and the loading screen show their interstitials through that package.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class AdsCallMediation : public host::Behaviour {
 public:
  void Start() override;
  static void Reflect(host::TypeBuilder<AdsCallMediation>&) {}
};
