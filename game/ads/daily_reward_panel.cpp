/*
 * Shows the rewards package's daily state by polling: each Update asks for the claimable day and
 * the remaining wait, compares them with the values last written, and touches only the labels that
 * differ. Claim goes to the package first and refreshes afterwards, so the panel reflects the
 * claim without waiting for the next frame. Nothing here pays the reward; that is left to the
 * listener on the package's claim event.
 */
#include "game/ads/daily_reward_panel.h"

#include <cstdio>

#include "host/ads/daily_rewards.h"

void DailyRewardPanel::OnEnable() {
  // Forgets what was shown, so Refresh rewrites the status text and the button after a re-enable;
  // no computed state is -1.
  shownDay_ = shownState_ = -1;
  shownSeconds_ = -1;
  Refresh();
}

void DailyRewardPanel::Update() { Refresh(); }

bool DailyRewardPanel::Claim() {
  auto& daily = host::rewards::DailyRewards::instance();
  if (!daily.ClaimPrize()) {
    host::Debug::LogWarning(transform().path() + ": DailyRewardPanel: today's reward was already claimed");
    return false;
  }
  Refresh();
  return true;
}

void DailyRewardPanel::Open() {
  if (panel) panel->SetActive(true);
  Refresh();
}

void DailyRewardPanel::Close() {
  if (panel) panel->SetActive(false);
}

void DailyRewardPanel::Refresh() {
  auto& daily = host::rewards::DailyRewards::instance();
  const int available = daily.availableReward();
  const bool can = available > 0;
  // After today's claim the label keeps showing the day just claimed.
  const int day = can ? available : daily.lastReward();
  // While a reward is claimable the seconds stay 0, so only a change of state rewrites the status
  // then.
  const int64_t seconds = can ? 0 : daily.SecondsUntilNextClaim();

  if (day != shownDay_) {
    shownDay_ = day;
    // When day is not above 0, GetReward is not called; the label reads "Day 1" and the reward
    // text is empty.
    const host::rewards::Reward reward = day > 0 ? daily.GetReward(day) : host::rewards::Reward{};
    if (dayText) dayText->text = day > 0 ? "Day " + std::to_string(day) : std::string("Day 1");
    if (rewardText) rewardText->text = day > 0 ? std::to_string(reward.reward) + " " + reward.unit : std::string();
  }
  const bool none = daily.rewards.empty();
  const int state = none ? 2 : can ? 1 : 0;
  if (state != shownState_ || seconds != shownSeconds_) {
    const bool stateChanged = state != shownState_;
    shownState_ = state;
    shownSeconds_ = seconds;
    if (statusText) {
      if (none) {
        if (stateChanged) statusText->text = "No daily rewards right now";
      } else if (can) {
        if (stateChanged) statusText->text = "Ready to claim!";
      } else {
        // Formatted into a fixed buffer; the label keeps its capacity, so a tick does not allocate.
        char line[64];
        // For 3725 seconds the parts are 3725 / 3600 = 1, 62 % 60 = 2 and 3725 % 60 = 5, shown as
        // 01:02:05.
        std::snprintf(line, sizeof line, "Claimed. Next reward in %02lld:%02lld:%02lld",
                      static_cast<long long>(seconds / 3600), static_cast<long long>(seconds / 60 % 60),
                      static_cast<long long>(seconds % 60));
        statusText->text.assign(line);
      }
    }
    if (claimButton && stateChanged) claimButton->SetInteractable(can);
  }
}

void DailyRewardPanel::Reflect(host::TypeBuilder<DailyRewardPanel>& t) {
  t.Field("panel", &DailyRewardPanel::panel)
      .Field("dayText", &DailyRewardPanel::dayText)
      .Field("rewardText", &DailyRewardPanel::rewardText)
      .Field("statusText", &DailyRewardPanel::statusText)
      .Field("claimButton", &DailyRewardPanel::claimButton);
  t.Op("Claim", &DailyRewardPanel::Claim).Op("Open", &DailyRewardPanel::Open).Op("Close", &DailyRewardPanel::Close);
}
