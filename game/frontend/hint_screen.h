#pragma once
// HintScreen: sells the hint of the level being played for 100 cash, shows an out-of-cash
// notice when the balance is too low, and pays 10 cash for a watched coins video. The hint is
// that of the level manager's scene-local levelNum; `hints` lists one per level of the scene.
#include <vector>

#include "game/frontend/cash_text.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/text.h"

class HintScreen : public host::Behaviour {
 public:
  host::Ref<host::GameObject> outOfCash;
  host::Ref<host::Text> currency;
  std::vector<host::Ref<host::GameObject>> hints;  // authored inactive

  static constexpr int kHintPrice = 100;
  static constexpr int kCoinReward = 10;
  static constexpr int kCoinsRewardType = 3;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void WantHint();
  void WatchRewardedVideo10Cash();

  static void Reflect(host::TypeBuilder<HintScreen>& t) {
    t.Field("outOfCash", &HintScreen::outOfCash)
        .Field("currency", &HintScreen::currency)
        .Field("hints", &HintScreen::hints);
    t.Op("WantHint", &HintScreen::WantHint).Op("WatchRewardedVideo10Cash", &HintScreen::WatchRewardedVideo10Cash);
  }

 private:
  void RewardCash10();
  // The hint of the current level, or null after an error line.
  host::GameObject* CurrentHint() const;

  CashText cashText_;
};
