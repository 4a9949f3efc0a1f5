#include "game/ads/integration_timed_rewards.h"

#include "game/ads/ads_manager.h"
#include "game/flow/progress_keys.h"
#include "host/ads/timed_rewards.h"
#include "host/core/log.h"
#include "host/core/random.h"

void IntegrationTimedRewards::OnEnable() {
  auto& timed = host::rewards::TimedRewards::instance();
  timed.onClaimPrize.Add(this, &IntegrationTimedRewards::OnClaimPrizeTimedRewards);
  timed.panel().onDoublePressed.Add(this, &IntegrationTimedRewards::OnDoubleRewardPressed);
  timed.panel().onSkipPressed.Add(this, &IntegrationTimedRewards::OnSkipWaitPressed);
  AdsManager::RewardDoubleCash.Add(*this, "OnDoubleReward", [this] { OnDoubleReward(); });
  AdsManager::RewardUnlock.Add(*this, "OnSkipWaitReward", [this] { OnSkipWaitReward(); });
}

void IntegrationTimedRewards::OnDisable() {
  if (auto* timed = host::rewards::TimedRewards::Find()) {
    timed->onClaimPrize.Remove(this, &IntegrationTimedRewards::OnClaimPrizeTimedRewards);
    timed->panel().onDoublePressed.Remove(this, &IntegrationTimedRewards::OnDoubleRewardPressed);
    timed->panel().onSkipPressed.Remove(this, &IntegrationTimedRewards::OnSkipWaitPressed);
  }
  AdsManager::RewardDoubleCash.Remove(*this, "OnDoubleReward");
  AdsManager::RewardUnlock.Remove(*this, "OnSkipWaitReward");
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
  auto& timed = host::rewards::TimedRewards::instance();
  host::rewards::Reward reward = timed.GetReward(index);
  auto& panel = timed.panel();
  if (reward.reward > 0) {
    panel.message = "You got " + std::to_string(reward.reward) + " " + reward.unit + "!";
    ProgressKeys::AddCurrency(reward.reward);
    claimedAmount_ = reward.reward;
    panel.doubleButtonInteractable = true;
  } else {
    panel.message = "You got " + reward.unit + "!";
  }
}

void IntegrationTimedRewards::OnDoubleRewardPressed() {
  awaitingDouble_ = true;
  RequestRewardedAd(2);
}

void IntegrationTimedRewards::OnSkipWaitPressed() {
  awaitingSkip_ = true;
  RequestRewardedAd(4);
}

void IntegrationTimedRewards::RequestRewardedAd(int type) {
  AdsManager* ads = AdsManager::instance.get();
  if (!ads) {
    host::Debug::LogError(transform().path() + ": IntegrationTimedRewards: there is no AdsManager to show a rewarded ad");
    return;
  }
  ads->RewardedVideoAds(type);
}

// The panel shows the doubled amount; the balance gets the amount before doubling once more.
void IntegrationTimedRewards::OnDoubleReward() {
  if (!awaitingDouble_) return;
  awaitingDouble_ = false;
  int before = claimedAmount_;
  claimedAmount_ = ProgressKeys::SaturatingAdd(claimedAmount_, claimedAmount_);
  auto& panel = host::rewards::TimedRewards::instance().panel();
  panel.message = "You got double " + std::to_string(claimedAmount_) + "!";
  // One double per claim: without this the same claim could be doubled again and again.
  panel.doubleButtonInteractable = false;
  ProgressKeys::AddCurrency(before);
}

void IntegrationTimedRewards::OnSkipWaitReward() {
  if (!awaitingSkip_) return;
  awaitingSkip_ = false;
  auto& timed = host::rewards::TimedRewards::instance();
  if (timed.rewardCount() == 0) {
    host::Debug::LogWarning(transform().path() + ": IntegrationTimedRewards: the package lists no timed rewards to claim");
    return;
  }
  timed.ClaimPrizeSkippingWait(host::Random::Range(0, timed.rewardCount()));
}
