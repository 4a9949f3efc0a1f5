/*
 * Registers six advertising behaviours with the host's type registry, each under a string that
 * matches its class name.
 */
#include "game/ads/register_ads_types.h"

#include "game/ads/ads_call_mediation.h"
#include "game/ads/ads_manager.h"
#include "game/ads/daily_reward_panel.h"
#include "game/ads/integration_daily_rewards.h"
#include "game/ads/integration_timed_rewards.h"
#include "game/ads/timed_reward_panel.h"
#include "host/core/type_registry.h"

void RegisterAdsTypes() {
  auto& r = host::TypeRegistry::Get();
  // The names are plain strings that the compiler does not tie to the classes, so renaming a class
  // leaves them unchanged.
  r.Register<AdsManager>("AdsManager");
  r.Register<AdsCallMediation>("AdsCallMediation");
  r.Register<IntegrationDailyRewards>("IntegrationDailyRewards");
  r.Register<IntegrationTimedRewards>("IntegrationTimedRewards");
  r.Register<DailyRewardPanel>("DailyRewardPanel");
  r.Register<TimedRewardPanel>("TimedRewardPanel");
}
