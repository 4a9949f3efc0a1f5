#pragma once
// MainMenuManager: the main menu. It puts the game in the running state, shows the cash
// balance every frame, starts play, stores the mode choice, links to the store and other games
// through the ad manager, quits, and has a bonus that sets the balance.
#include <string>

#include "game/frontend/cash_text.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/text.h"

class MainMenuManager : public host::Behaviour {
 public:
  host::Ref<host::GameObject> playBtnMenu;  // hidden when play starts
  host::Ref<host::Text> currency;           // the cash balance

  // What the bonus sets the balance to.
  static constexpr int kBonusBalance = 1000;

  void Awake() override;
  void Update() override;

  void OnPlayBtn(std::string scn);
  void SelectScene(std::string scn);
  void SelectMode(int _modeIndex);
  void OnRateUsBtn();
  void OnMoreGamesBtn();
  void OnCloseBtn();
  // Replaces the balance with kBonusBalance (it does not add).
  void BonusReward();

  static void Reflect(host::TypeBuilder<MainMenuManager>& t) {
    t.Field("playBtnMenu", &MainMenuManager::playBtnMenu).Field("currency", &MainMenuManager::currency);
    t.Op("OnPlayBtn", &MainMenuManager::OnPlayBtn)
        .Op("SelectScene", &MainMenuManager::SelectScene)
        .Op("SelectMode", &MainMenuManager::SelectMode)
        .Op("OnRateUsBtn", &MainMenuManager::OnRateUsBtn)
        .Op("OnMoreGamesBtn", &MainMenuManager::OnMoreGamesBtn)
        .Op("OnCloseBtn", &MainMenuManager::OnCloseBtn)
        .Op("BonusReward", &MainMenuManager::BonusReward);
  }

 private:
  CashText cashText_;
};
