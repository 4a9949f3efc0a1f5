/*
 * Credits a claimed daily reward to the player's currency: the package's claim event supplies a
 * day, the day is looked up for its amount, and that amount is added and saved at once.
 */
#include "game/ads/integration_daily_rewards.h"

#include <string>

#include "game/flow/progress_keys.h"
#include "host/ads/daily_rewards.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"

void IntegrationDailyRewards::OnEnable() {
  host::rewards::DailyRewards::instance().onClaimPrize.Add(this, &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnDisable() {
  // Find may return null, and then there is no event left to unsubscribe from.
  if (auto* daily = host::rewards::DailyRewards::Find())
    daily->onClaimPrize.Remove(this, &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
  host::rewards::Reward reward = host::rewards::DailyRewards::instance().GetReward(day);
  host::Debug::Log(reward.unit);
  host::Debug::Log(std::to_string(reward.reward));
  ProgressKeys::AddCurrency(reward.reward);
  host::PlayerPrefs::Save();
}
