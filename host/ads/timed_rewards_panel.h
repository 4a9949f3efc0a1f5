#pragma once
// TimedRewardsPanel: the timed-reward panel of the rewards package as plain data (what the
// desktop draws) with the buttons as operations (desktop clicks, scenario steps, the game).
// The package refreshes the countdown and the claim state every frame; the game's own panel
// behaviour sets the message and offers the double-reward button, and listens to the two
// buttons that need a rewarded ad (double reward, skip the wait). The amount a double pays is
// kept here with the button, as one piece of state: the panel outlives the menu scene, and a
// button left on without its amount would pay nothing.
#include <string>
#include <utility>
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
  bool skipButtonInteractable = false;  // while waiting

  // ---- the double-reward offer ----
  // The Double button is interactable while an amount above 0 is on offer.
  bool doubleButtonInteractable() const { return doubleAmount_ > 0; }
  int doubleAmount() const { return doubleAmount_; }
  // Offers to pay `amount` (the claimed reward) once more; an amount of 0 or less withdraws it.
  void OfferDouble(int amount) { doubleAmount_ = amount > 0 ? amount : 0; }
  // Ends the offer and returns what it paid (0 when none was open).
  int TakeDouble() { return std::exchange(doubleAmount_, 0); }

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
  int doubleAmount_ = 0;
};

// "HH:MM:SS" (hours keep counting past 99).
std::string FormatCountdown(int64_t seconds);

}  // namespace host::rewards
