#pragma once
// DailyRewardPanel: the main menu's daily-reward view. It shows the streak day and the reward
// that can be claimed, whether it can be claimed now and how long until the next claim opens,
// and forwards the claim button to the rewards package (IntegrationDailyRewards pays it).
// Labels are rewritten only when what they show changes.
#include <cstdint>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/button.h"
#include "host/ui/text.h"

class DailyRewardPanel : public host::Behaviour {
 public:
  host::Ref<host::GameObject> panel;  // what Open and Close show and hide
  host::Ref<host::Text> dayText;      // "Day 3"
  host::Ref<host::Text> rewardText;   // "100 Coins"
  host::Ref<host::Text> statusText;   // "Ready to claim!" or "Next reward in HH:MM:SS"
  host::Ref<host::Button> claimButton;

  void OnEnable() override;
  void Update() override;

  // Claims today's reward through the package; false when there is none to claim.
  bool Claim();
  void Open();
  void Close();
  // Rewrites the labels whose content changed.
  void Refresh();

  static void Reflect(host::TypeBuilder<DailyRewardPanel>& t);

 private:
  // What the labels show now; -1 forces the first write.
  int shownDay_ = -1;
  int shownState_ = -1;  // 1 claimable, 0 waiting, 2 no rewards listed
  int64_t shownSeconds_ = -1;
};
