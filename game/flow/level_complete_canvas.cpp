/*
 * Draws and pays the level's cash reward as soon as the screen starts, then waits for a button. A
 * rewarded ad reports back through the AdsManager::RewardDoubleCash event, which is subscribed to
 * in Start and released in OnDisable.
 */
#include "game/flow/level_complete_canvas.h"

#include <string>

#include "game/ads/ads_manager.h"
#include "game/flow/progress_keys.h"
#include "host/core/log.h"
#include "host/core/random.h"
#include "host/core/time.h"
#include "host/scene/scene_manager.h"

void LevelCompleteCanvas::Start() {
  TotalCash();
  AdsManager::RewardDoubleCash.Add(*this, "DoubleXCash", [this] { DoubleXCash(); });
  // The game manager stopped time on completion; audio stays as it left it.
  host::Time::SetTimeScale(1.0f);
}

// Owner and name must match those given to Add in Start.
void LevelCompleteCanvas::OnDisable() { AdsManager::RewardDoubleCash.Remove(*this, "DoubleXCash"); }

void LevelCompleteCanvas::TotalCash() {
  // The upper bound is exclusive, so the two draws together give 7 to 13.
  levelCash = host::Random::Range(5, 10);
  EarnedCash = host::Random::Range(2, 5);
  levelCashTxt->text = std::to_string(levelCash);
  EarnedCashTxt->text = std::to_string(EarnedCash);
  totalCashSum = levelCash + EarnedCash;
  totalCash->text = std::to_string(totalCashSum);
  ProgressKeys::AddCurrency(totalCashSum);
}

void LevelCompleteCanvas::On2xRewardedVideo() {
  AdsManager* ads = AdsManager::instance.get();
  if (!ads) {
    host::Debug::LogError(transform().path() + ": LevelCompleteCanvas: there is no AdsManager to show a rewarded ad");
    return;
  }
  ads->RewardedVideoAds(2);
}

// The base sum was paid when the screen appeared, so each reward adds the doubled sum in full.
void LevelCompleteCanvas::DoubleXCash() {
  // With 10 already paid, the first reward shows 20 and pays 20 more, 30 in all. The saturating
  // add keeps the doubling from overflowing int.
  totalCashSum = ProgressKeys::SaturatingAdd(totalCashSum, totalCashSum);
  totalCash->text = std::to_string(totalCashSum);
  ProgressKeys::AddCurrency(totalCashSum);
}

void LevelCompleteCanvas::OnMainMenu() { host::SceneManager::LoadScene("MainMenu"); }
void LevelCompleteCanvas::OnNextLevel() { host::SceneManager::LoadScene("LevelSelection"); }
void LevelCompleteCanvas::OnRestart() { host::SceneManager::LoadScene("LevelSelection"); }
