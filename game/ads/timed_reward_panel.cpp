/*
 * Mirrors the package's timed-reward panel onto the game's own labels and buttons. Refresh
 * compares the package state with the shown values and writes only the differences; it runs from
 * Update and again after each press. Presses are passed to the package panel, whose answer is
 * returned, so this code pays nothing itself. Enabling shows the package panel before the first
 * read and forgets the shown values, so that the view is written anew.
 */
#include "game/ads/timed_reward_panel.h"

#include "host/ads/timed_rewards.h"

namespace {

void SetInteractable(const host::Ref<host::Button>& button, bool on) {
  if (button) button->SetInteractable(on);
}

// The caption of a claim button: its reward ("20 Coins"), or the unit alone for a reward of 0.
std::string Caption(const host::rewards::Reward& reward) {
  return reward.reward > 0 ? std::to_string(reward.reward) + " " + reward.unit : reward.unit;
}

}  // namespace

void TimedRewardPanel::OnEnable() {
  host::rewards::TimedRewards::instance().panel().Show();
  ForceRefresh();
}

void TimedRewardPanel::OnDisable() {
  if (auto* timed = host::rewards::TimedRewards::Find()) timed->panel().Hide();
}

void TimedRewardPanel::Update() { Refresh(); }

bool TimedRewardPanel::Claim(int index) {
  auto& timed = host::rewards::TimedRewards::instance();
  // With three rewards, indexes 0 to 2 pass; 3 is refused here, before PressClaim is reached.
  if (index < 0 || index >= timed.rewardCount()) {
    host::Debug::LogError(transform().path() + ": TimedRewardPanel: no timed reward " + std::to_string(index) +
                          " (the list has " + std::to_string(timed.rewardCount()) + ")");
    return false;
  }
  const bool claimed = timed.panel().PressClaim(index);
  // The package refreshes its panel at the frame's end; show the claim at once.
  timed.panel().Refresh();
  Refresh();
  return claimed;
}

bool TimedRewardPanel::Double() {
  const bool pressed = host::rewards::TimedRewards::instance().panel().PressDouble();
  Refresh();
  return pressed;
}

bool TimedRewardPanel::Skip() {
  const bool pressed = host::rewards::TimedRewards::instance().panel().PressSkip();
  Refresh();
  return pressed;
}

void TimedRewardPanel::Open() {
  if (panel) panel->SetActive(true);
  Refresh();
}

void TimedRewardPanel::Close() {
  if (panel) panel->SetActive(false);
}

void TimedRewardPanel::ForceRefresh() {
  // Values that no real state can equal: the flags are compared as 0 or 1, and a list cannot reach
  // the largest size_t.
  shownCanClaim_ = shownDouble_ = shownSkip_ = -1;
  shownRewards_ = static_cast<size_t>(-1);
  firstMessage_ = true;
  Refresh();
}

void TimedRewardPanel::Refresh() {
  const auto& state = host::rewards::TimedRewards::instance().panel();

  // An empty message is a legitimate value, so a separate flag, not a special string, forces the
  // first write.
  if (firstMessage_ || state.message != shownMessage_) {
    firstMessage_ = false;
    shownMessage_ = state.message;
    if (messageText) messageText->text = state.message.empty() ? std::string("Pick a reward!") : state.message;
  }
  // The countdown is empty while a claim is open.
  if (shownCanClaim_ == -1 || state.countdown != shownCountdown_) {
    // The countdown shares the -1 of shownCanClaim_ as its first-write mark, so this block must
    // stay ahead of the one below that overwrites it.
    shownCountdown_ = state.countdown;
    if (countdownText)
      countdownText->text = state.countdown.empty() ? std::string("Ready!") : "Next reward in " + state.countdown;
  }
  // Only the length is compared, so captions are written when the number of rewards changes. With
  // three buttons and two rewards, buttons 0 and 1 are shown and captioned while button 2 is
  // hidden.
  if (state.rewards.size() != shownRewards_) {
    shownRewards_ = state.rewards.size();
    for (size_t i = 0; i < claimButtons.size(); ++i) {
      if (!claimButtons[i]) continue;
      // A button beyond the package's list has nothing to claim.
      claimButtons[i]->gameObject().SetActive(i < state.rewards.size());
      if (i >= state.rewards.size()) continue;
      if (auto* label = claimButtons[i]->gameObject().GetComponentInChildren<host::Text>(true))
        label->text = Caption(state.rewards[i]);
    }
  }
  if (static_cast<int>(state.canClaim) != shownCanClaim_) {
    shownCanClaim_ = state.canClaim;
    // The package gives one claim flag for the whole list, so every button that is set follows it,
    // hidden ones included.
    for (const auto& button : claimButtons) SetInteractable(button, state.canClaim);
  }
  if (static_cast<int>(state.doubleButtonInteractable()) != shownDouble_) {
    shownDouble_ = state.doubleButtonInteractable();
    SetInteractable(doubleButton, state.doubleButtonInteractable());
  }
  if (static_cast<int>(state.skipButtonInteractable) != shownSkip_) {
    shownSkip_ = state.skipButtonInteractable;
    SetInteractable(skipButton, state.skipButtonInteractable);
  }
}

void TimedRewardPanel::Reflect(host::TypeBuilder<TimedRewardPanel>& t) {
  t.Field("panel", &TimedRewardPanel::panel)
      .Field("messageText", &TimedRewardPanel::messageText)
      .Field("countdownText", &TimedRewardPanel::countdownText)
      .Field("claimButtons", &TimedRewardPanel::claimButtons)
      .Field("doubleButton", &TimedRewardPanel::doubleButton)
      .Field("skipButton", &TimedRewardPanel::skipButton);
  t.Op("Claim", &TimedRewardPanel::Claim)
      .Op("Double", &TimedRewardPanel::Double)
      .Op("Skip", &TimedRewardPanel::Skip)
      .Op("Open", &TimedRewardPanel::Open)
      .Op("Close", &TimedRewardPanel::Close);
}
