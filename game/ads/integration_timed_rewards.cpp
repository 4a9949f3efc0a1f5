/*
 * Connects the timed-reward package's claim event and panel buttons with the game's currency and
 * rewarded ads. A claim above 0 pays at once and offers a double; pressing double or skip sets a
 * waiting flag and asks AdsManager for an ad, and the matching static reward event later completes
 * the action. Those events are shared by the whole process, so each handler ignores an event
 * unless its own flag is set, and clears the flag on use.
 */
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
  // The string is the key under which OnDisable removes the lambda, so the two must stay the same.
  AdsManager::RewardDoubleCash.Add(*this, "OnDoubleReward", [this] { OnDoubleReward(); });
  AdsManager::RewardUnlock.Add(*this, "OnSkipWaitReward", [this] { OnSkipWaitReward(); });
}

void IntegrationTimedRewards::OnDisable() {
  if (auto* timed = host::rewards::TimedRewards::Find()) {
    timed->onClaimPrize.Remove(this, &IntegrationTimedRewards::OnClaimPrizeTimedRewards);
    timed->panel().onDoublePressed.Remove(this, &IntegrationTimedRewards::OnDoubleRewardPressed);
    timed->panel().onSkipPressed.Remove(this, &IntegrationTimedRewards::OnSkipWaitPressed);
  }
  // These events are static members of AdsManager, so they are removed even when the package is
  // not found.
  AdsManager::RewardDoubleCash.Remove(*this, "OnDoubleReward");
  AdsManager::RewardUnlock.Remove(*this, "OnSkipWaitReward");
}

void IntegrationTimedRewards::OnClaimPrizeTimedRewards(int index) {
  auto& timed = host::rewards::TimedRewards::instance();
  host::rewards::Reward reward = timed.GetReward(index);
  auto& panel = timed.panel();
  // A reward of 0 or less pays nothing and offers no double; its message names the unit alone.
  if (reward.reward > 0) {
    panel.message = "You got " + std::to_string(reward.reward) + " " + reward.unit + "!";
    ProgressKeys::AddCurrency(reward.reward);
    panel.OfferDouble(reward.reward);
  } else {
    panel.message = "You got " + reward.unit + "!";
  }
}

void IntegrationTimedRewards::OnDoubleRewardPressed() {
  // Set before the request, so that a reward event raised inside the call would already be
  // accepted.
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
    host::Debug::LogError(transform().path() +
                          ": IntegrationTimedRewards: there is no AdsManager to show a rewarded ad");
    return;
  }
  ads->RewardedVideoAds(type);
}

// The panel shows the doubled amount; the balance gets the amount before doubling once more.
// The amount comes from the package's panel, where it was kept with the button at the claim,
// so a menu left and entered again between claim and double still pays the claim.
void IntegrationTimedRewards::OnDoubleReward() {
  if (!awaitingDouble_) return;
  awaitingDouble_ = false;
  auto& panel = host::rewards::TimedRewards::instance().panel();
  // One double per claim: taking the offer turns the button off.
  const int before = panel.TakeDouble();
  if (before <= 0) {
    host::Debug::LogWarning(
        transform().path() +
        ": IntegrationTimedRewards: a double reward arrived with no claim on offer; nothing is paid");
    return;
  }
  // After a claim of 20, before is 20: the message says 40, but only 20 more is added because the
  // claim already paid the first 20.
  const int doubled = ProgressKeys::SaturatingAdd(before, before);
  panel.message = "You got double " + std::to_string(doubled) + "!";
  ProgressKeys::AddCurrency(before);
}

void IntegrationTimedRewards::OnSkipWaitReward() {
  if (!awaitingSkip_) return;
  // Cleared before the empty-list check, so the request is spent even when there is nothing to
  // claim.
  awaitingSkip_ = false;
  auto& timed = host::rewards::TimedRewards::instance();
  if (timed.rewardCount() == 0) {
    host::Debug::LogWarning(transform().path() +
                            ": IntegrationTimedRewards: the package lists no timed rewards to claim");
    return;
  }
  timed.ClaimPrizeSkippingWait(host::Random::Range(0, timed.rewardCount()));
}
