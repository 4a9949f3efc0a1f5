#pragma once
// IntegrationDailyRewards: pays a claimed daily reward into the cash balance. While enabled it
// listens to the rewards package's prize-claimed event (which passes the day number).
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class IntegrationDailyRewards : public host::Behaviour {
 public:
  void OnEnable() override;
  void OnDisable() override;

  // Logs the day's unit and amount, adds the amount to "Currency" and flushes the store.
  void OnClaimPrizeDailyRewards(int day);

  static void Reflect(host::TypeBuilder<IntegrationDailyRewards>& t) {
    t.Op("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
  }
};
