/*
 * Takes cash for hints and adds cash for coins videos, with the stored balance as the only record.
 * The video request goes to the ad manager, and the payment arrives through the RewardCoins event,
 * which calls RewardCash10. The subscription lasts from Start to OnDestroy, so a disabled screen
 * is still paid. The label shows a new balance at the next Update.
 */
#include "game/frontend/hint_screen.h"

#include <string>

#include "game/ads/ads_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/progress_keys.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"

void HintScreen::Start() {
  AdsManager::RewardCoins.Remove(*this, "RewardCash10");  // one entry per screen
  // Guarded here: a fault in this screen must not keep the reward from the event's other handlers.
  AdsManager::RewardCoins.Add(*this, "RewardCash10",
                              [this] { host::Guarded(this, "RewardCash10", [this] { RewardCash10(); }); });
}

void HintScreen::OnDestroy() { AdsManager::RewardCoins.Remove(*this, "RewardCash10"); }

void HintScreen::Update() { cashText_.Show(currency, *this, "currency"); }

host::GameObject* HintScreen::CurrentHint() const {
  LevelManager* levels = LevelManager::Instance.get();
  if (!levels) {
    host::Debug::LogError(transform().path() + ": HintScreen: no level manager in this scene, so no hint is sold");
    return nullptr;
  }
  const int index = levels->levelNum;
  // With 3 hints, levelNum 0 to 2 is accepted and 3 ends in the error line.
  if (index < 0 || static_cast<size_t>(index) >= hints.size()) {
    host::Debug::LogError(transform().path() + ": HintScreen has no hint for level index " + std::to_string(index) +
                          "; 'hints' holds " + std::to_string(hints.size()) +
                          (hints.size() == 1 ? " entry" : " entries") + "; nothing is sold");
    return nullptr;
  }
  host::GameObject* hint = hints[static_cast<size_t>(index)].get();
  if (!hint)
    host::Debug::LogError(transform().path() + ": HintScreen's 'hints' entry " + std::to_string(index) +
                          " is not set; nothing is sold");
  return hint;
}

void HintScreen::WantHint() {
  host::GameObject* hint = CurrentHint();
  // The hint is looked up before the balance is touched, so a missing one costs nothing.
  if (!hint) return;
  const int balance = host::PlayerPrefs::GetInt(ProgressKeys::Currency);
  // Exactly 100 buys the hint and leaves 0, while 99 brings up the notice and stays as it is.
  if (balance < kHintPrice) {
    outOfCash->SetActive(true);
    return;
  }
  host::PlayerPrefs::SetInt(ProgressKeys::Currency, balance - kHintPrice);
  hint->SetActive(true);
}

void HintScreen::WatchRewardedVideo10Cash() {
  if (AdsManager* ads = AdsManager::instance.get())
    ads->RewardedVideoAds(kCoinsRewardType);
  else
    host::Debug::LogError(transform().path() + ": HintScreen: no ad manager to show the coins video");
}

// Adds to the balance stored at this moment, so a purchase made since the request is kept, and a
// full balance does not wrap.
void HintScreen::RewardCash10() { ProgressKeys::AddCurrency(kCoinReward); }
