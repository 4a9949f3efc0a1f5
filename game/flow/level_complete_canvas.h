#pragma once
// LevelCompleteCanvas: the level-complete screen. Each showing draws a random cash reward,
// pays it at once, offers to double it for a rewarded ad, and leads on to the menus.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/text.h"

class LevelCompleteCanvas : public host::Behaviour {
 public:
  host::Ref<host::Text> levelCashTxt;
  host::Ref<host::Text> EarnedCashTxt;
  host::Ref<host::Text> totalCash;

 private:
  int levelCash = 0;     // base reward of this showing, 5 to 9
  int EarnedCash = 0;    // extra reward, 2 to 4
  int totalCashSum = 0;  // levelCash + EarnedCash, doubled by each double-cash reward

 public:
  void Start() override;
  void OnDisable() override;

  void TotalCash();
  // Asks the ad manager for a rewarded ad of the double-cash type (2).
  void On2xRewardedVideo();
  // Handler of AdsManager::RewardDoubleCash.
  void DoubleXCash();
  void OnMainMenu();
  void OnNextLevel();
  void OnRestart();

  int LevelCash() const { return levelCash; }
  int EarnedCashValue() const { return EarnedCash; }
  int TotalCashSum() const { return totalCashSum; }

  static void Reflect(host::TypeBuilder<LevelCompleteCanvas>& t) {
    t.Field("levelCashTxt", &LevelCompleteCanvas::levelCashTxt)
        .Field("EarnedCashTxt", &LevelCompleteCanvas::EarnedCashTxt)
        .Field("totalCash", &LevelCompleteCanvas::totalCash);
    t.Op("TotalCash", &LevelCompleteCanvas::TotalCash)
        .Op("On2xRewardedVideo", &LevelCompleteCanvas::On2xRewardedVideo)
        .Op("DoubleXCash", &LevelCompleteCanvas::DoubleXCash)
        .Op("OnMainMenu", &LevelCompleteCanvas::OnMainMenu)
        .Op("OnNextLevel", &LevelCompleteCanvas::OnNextLevel)
        .Op("OnRestart", &LevelCompleteCanvas::OnRestart);
  }
};
