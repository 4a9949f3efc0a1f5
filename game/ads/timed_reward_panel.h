#pragma once
// TimedRewardPanel: the main menu's view of the rewards package's timed-reward panel. It shows
// the panel's message and countdown, gives one claim button per timed reward (captioned with the
// reward) and makes the claim, double and skip buttons interactable as the panel says. Its
// operations press the package panel's buttons, so IntegrationTimedRewards pays, doubles and
// skips the wait. The package panel is shown while this view is enabled. The package refreshes
// its panel at the end of each frame, so the countdown reaches the labels one frame later; a
// press refreshes at once. Labels are rewritten only when what they show changes.
#include <string>
#include <vector>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/button.h"
#include "host/ui/text.h"

class TimedRewardPanel : public host::Behaviour {
 public:
  host::Ref<host::GameObject> panel;                  // what Open and Close show and hide
  host::Ref<host::Text> messageText;                  // the package panel's message, or a prompt
  host::Ref<host::Text> countdownText;                // "Ready!" or "Next reward in HH:MM:SS"
  std::vector<host::Ref<host::Button>> claimButtons;  // one per timed reward, in list order
  host::Ref<host::Button> doubleButton;
  host::Ref<host::Button> skipButton;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // The package panel's buttons; false when the button is not usable now.
  bool Claim(int index);
  bool Double();
  bool Skip();
  void Open();
  void Close();
  // Rewrites the labels and flags whose content changed.
  void Refresh();

  static void Reflect(host::TypeBuilder<TimedRewardPanel>& t);

 private:
  void ForceRefresh();
  std::string shownMessage_;
  std::string shownCountdown_;
  int shownCanClaim_ = -1, shownDouble_ = -1, shownSkip_ = -1;  // -1 forces the first write
  size_t shownRewards_ = static_cast<size_t>(-1);
  bool firstMessage_ = true;
};
