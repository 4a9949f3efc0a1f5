#pragma once
// IntegrationTimedRewards: the game's side of the rewards package's timed-reward panel. A
// claimed reward above 0 is paid into "Currency" and can be doubled through the double-cash
// rewarded ad; the skip-the-wait button watches the unlock rewarded ad and then claims a
// reward drawn at random. The panel acts only on rewards it asked the ad manager for, so a
// double-cash reward earned elsewhere (the level-complete screen) is not paid twice.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class IntegrationTimedRewards : public host::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // A claim of the timed reward at `index` (from the package).
  void OnClaimPrizeTimedRewards(int index);
  // The panel's buttons: ask for the double-cash (type 2) or unlock (type 4) rewarded ad.
  void OnDoubleRewardPressed();
  void OnSkipWaitPressed();
  // The reward events' handlers.
  void OnDoubleReward();
  void OnSkipWaitReward();

  static void Reflect(host::TypeBuilder<IntegrationTimedRewards>& t) {
    t.Op("OnClaimPrizeTimedRewards", &IntegrationTimedRewards::OnClaimPrizeTimedRewards)
        .Op("OnDoubleRewardPressed", &IntegrationTimedRewards::OnDoubleRewardPressed)
        .Op("OnSkipWaitPressed", &IntegrationTimedRewards::OnSkipWaitPressed);
  }

 private:
  void RequestRewardedAd(int type);
  bool awaitingDouble_ = false;
  bool awaitingSkip_ = false;
};
