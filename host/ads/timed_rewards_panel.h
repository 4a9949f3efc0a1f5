#pragma once
// TimedRewardsPanel: the timed-reward panel of the rewards package as plain data (what the
// desktop draws) with the buttons as operations (desktop clicks, scenario steps, the game).
// The package refreshes the countdown and the claim state every frame; the game's own panel
// behaviour sets the message and the double-reward button, and listens to the two buttons
// that need a rewarded ad (double reward, skip the wait).
#include <string>
#include <vector>

#include "host/ads/notification.h"
#include "host/ads/reward.h"

namespace host::rewards {

class TimedRewards;

class TimedRewardsPanel {
 public:
  explicit TimedRewardsPanel(TimedRewards& owner) : owner_(owner) {}

  // ---- what is drawn ----
  bool visible = false;
  std::string message;                  // set by the game: "You got 10 Coins!"
  std::string countdown;                // "HH:MM:SS" until the next claim; "" when one is ready
  bool canClaim = false;                // the reward buttons are interactable
  std::vector<Reward> rewards;          // one button per timed reward
  bool doubleButtonInteractable = false;  // set by the game after a claim
  bool skipButtonInteractable = false;    // while waiting

  // ---- buttons ----
  void Show();
  void Hide();
  // Claims the reward at `index` through the package; false while waiting or for a bad index.
  bool PressClaim(int index);
  // Raise their notifications when the button is interactable; false otherwise.
  bool PressDouble();
  bool PressSkip();
  ads::Notification<> onDoublePressed;
  ads::Notification<> onSkipPressed;

  // Called by the package every frame.
  void Refresh();

 private:
  TimedRewards& owner_;
};

// "HH:MM:SS" (hours keep counting past 99).
std::string FormatCountdown(int64_t seconds);

}  // namespace host::rewards
