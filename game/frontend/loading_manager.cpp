/*
 * Runs the loading screen as a chain of small steps that events or other callers can trigger.
 * OnLoadEnvScene and OnSelectSceneToLoad both end in the LoadScene coroutine, which waits, starts
 * the asynchronous load and then updates the label and bar once per frame. The interstitial path
 * runs beside it and does not hold the load back.
 */
#include "game/frontend/loading_manager.h"

#include <cmath>

#include "game/flow/game_manager.h"
#include "game/flow/level_scenes.h"
#include "game/flow/progress_keys.h"
#include "host/ads/ad_mediation.h"
#include "host/core/log.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_manager.h"

void LoadingManager::Start() { OnstartEvent.Invoke(); }

void LoadingManager::OnEnable() { OnEnableEvent.Invoke(); }

void LoadingManager::OnLoadEnvScene() {
  int level = host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked);
  bool outOfRange = false;
  SceneToLoad = LevelScenes::SceneOf(level, &outOfRange);
  if (outOfRange)
    host::Debug::LogWarning("LoadingManager: \"LevelUnlocked\" is " + std::to_string(level) +
                            ", past the last level; loading \"" + SceneToLoad + "\"");
  StartCoroutine(LoadScene(SceneToLoad));
}

// SceneToLoad is left alone here, so sceneToLoad() goes on reporting what it held before.
void LoadingManager::OnSelectSceneToLoad(std::string scene) { StartCoroutine(LoadScene(std::move(scene))); }

void LoadingManager::TimeVolume() { GameManager::EnterRunningState(); }

// The method is named by a string, so renaming it means changing this literal too.
void LoadingManager::LateCallInterstitial() { Invoke("AdmobInterstital", 2.0f); }

void LoadingManager::AdmobInterstital() {
  host::ads::AdMediation::Instance().ShowInterstitial(
      [](const std::string& advertiser) { GameManager::LogInterstitialClosed(advertiser); });
}

void LoadingManager::InterstitialClosed(std::string advertiser) { GameManager::LogInterstitialClosed(advertiser); }

// The name is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle across the waits.
host::Routine LoadingManager::LoadScene(std::string scene) {
  // Real time keeps this wait running even when the time scale is 0.
  co_await host::WaitForSecondsRealtime{kMinimumSeconds};
  co_await host::NextFrame{};
  std::shared_ptr<host::AsyncOperation> op = host::SceneManager::LoadSceneAsync(scene);
  operation_ = op;
  op->allowSceneActivation = false;
  // A refused load (a name the build does not hold) is done at once and reported by the loader.
  while (!op->isDone()) {
    float progress = op->progress();
    // Rounded, not cut off: a progress of 0.567 reads 57%, where a plain cast would give 56%.
    loadingText->text = std::to_string(static_cast<int>(std::lround(progress * 100.0f))) + "%";
    filler->fillAmount = progress;
    // Activation was switched off above, so this is the step that lets the new scene take over.
    if (progress >= 0.9f) op->allowSceneActivation = true;
    co_await host::NextFrame{};
  }
}
