/*
 * Handles the main menu by passing each press on to a service: scene loading, stored preferences,
 * the ad manager or the application. The mode choice and the bonus are written to the preferences,
 * not kept in this object, so they do not depend on the menu staying loaded.
 */
#include "game/frontend/main_menu_manager.h"

#include "game/ads/ads_manager.h"
#include "game/flow/game_manager.h"
#include "game/flow/progress_keys.h"
#include "host/app/application.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_manager.h"

void MainMenuManager::Awake() { GameManager::EnterRunningState(); }

void MainMenuManager::Update() { cashText_.Show(currency, *this, "currency"); }

void MainMenuManager::OnPlayBtn(std::string scn) {
  // A missing menu must not keep the player from playing.
  if (host::GameObject* menu = playBtnMenu.get())
    menu->SetActive(false);
  else
    host::Debug::LogError(transform().path() + ": MainMenuManager's 'playBtnMenu' is not set");
  // Runs whether or not the menu was found, after it has been hidden.
  host::SceneManager::LoadScene(scn);
}

void MainMenuManager::SelectScene(std::string scn) { host::SceneManager::LoadScene(scn); }

void MainMenuManager::SelectMode(int _modeIndex) {
  // The index is stored as given, so the caller is responsible for passing a mode that exists.
  host::PlayerPrefs::SetInt(ProgressKeys::SelectedModeIndex, _modeIndex);
}

void MainMenuManager::OnRateUsBtn() {
  // The ad manager is looked up on each press, so one that appears after the menu did is still
  // found.
  if (AdsManager* ads = AdsManager::instance.get())
    ads->OnRateUs();
  else
    host::Debug::LogError(transform().path() + ": MainMenuManager: no ad manager, so the store page cannot open");
}

void MainMenuManager::OnMoreGamesBtn() {
  if (AdsManager* ads = AdsManager::instance.get())
    ads->OnMoreGames();
  else
    host::Debug::LogError(transform().path() + ": MainMenuManager: no ad manager, so the more-games page cannot open");
}

void MainMenuManager::OnCloseBtn() { host::Application::Quit(); }

// A balance of 200 rises to 1000 and one of 5000 drops to it; a repeated call changes nothing
// more.
void MainMenuManager::BonusReward() { host::PlayerPrefs::SetInt(ProgressKeys::Currency, kBonusBalance); }
