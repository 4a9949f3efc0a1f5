/*
 * Copies the owner's wait and rewards into plain fields for drawing, and lets a press through only
 * while the panel is visible: a claim goes to the owner, which checks the wait itself, while
 * double and skip just raise a notification for their listeners.
 */
#include "host/ads/timed_rewards_panel.h"

#include <cstdio>

#include "host/ads/timed_rewards.h"

namespace host::rewards {

void TimedRewardsPanel::Show() {
  visible = true;
  Refresh();
}

void TimedRewardsPanel::Hide() { visible = false; }

bool TimedRewardsPanel::PressClaim(int index) {
  if (!visible) return false;
  return owner_.ClaimPrize(index);
}

bool TimedRewardsPanel::PressDouble() {
  if (!visible || !doubleButtonInteractable()) return false;
  onDoublePressed.Raise();
  return true;
}

bool TimedRewardsPanel::PressSkip() {
  if (!visible || !skipButtonInteractable) return false;
  onSkipPressed.Raise();
  return true;
}

void TimedRewardsPanel::Refresh() {
  const int64_t left = owner_.SecondsLeft();
  canClaim = left == 0 && owner_.rewardCount() > 0;
  countdown = left == 0 ? std::string() : FormatCountdown(left);
  skipButtonInteractable = left > 0;
  // Copied only when it differs, since this runs every frame.
  if (rewards != owner_.rewards) rewards = owner_.rewards;
}

std::string FormatCountdown(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  // Hours do not wrap into days: 3725 gives 01:02:05 and 360000 gives 100:00:00.
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace host::rewards
