#include "game/flow/game_manager.h"

#include <algorithm>

#include "game/flow/placement.h"
#include "game/flow/progress_keys.h"
#include "game/player/player_controls.h"
#include "host/ads/ad_mediation.h"
#include "host/api/objects.h"
#include "host/audio/audio_listener.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/physics/rigidbody.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_manager.h"

void GameManager::EnterRunningState() {
  host::Time::SetTimeScale(1.0f);
  host::AudioListener::SetVolume(1.0f);
  host::AudioListener::SetPause(false);
}

void GameManager::EnterStoppedState() {
  host::Time::SetTimeScale(0.0f);
  host::AudioListener::SetVolume(0.0f);
  host::AudioListener::SetPause(true);
}

void GameManager::Awake() {
  // A manager left over from an unloaded scene reads as unset, so each scene's registers.
  if (!Instance) {
    Instance = this;
  } else {
    duplicate_ = true;
    host::Destroy(this);  // the behaviour only; its object stays
  }
  currentLevel = host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked);
}

void GameManager::Start() {
  // A duplicate is removed at the end of this frame; it must not start the level a second time.
  if (duplicate_) return;
  onStartEvnt.Invoke();
  EnterRunningState();
  if (host::PlayerPrefs::GetInt(ProgressKeys::Help) == 0) host::PlayerPrefs::SetInt(ProgressKeys::Help, 1);
  onStartEvnt.Invoke();
  int which = host::PlayerPrefs::GetInt(ProgressKeys::SwitchPlayer);
  if (which == 0) {
    p1->SetActive(true);
  } else if (which == 1) {
    onPlayerEvnt.Invoke();
    p2->SetActive(true);
  }
}

bool GameManager::LevelCompleted() {
  GameManager* gm = Instance.get();
  return gm && gm->levelCompleted;
}

bool GameManager::ControlsStopped() {
  GameManager* gm = Instance.get();
  return gm && (gm->levelCompleted || gm->levelLost_);
}

void GameManager::OnLevelFail() {
  if (levelCompleted) {
    host::Debug::Log("GameManager: the level is complete; no game over");
    return;
  }
  levelLost_ = true;
  StartCoroutine(OnGameOver(1.0f));
}

host::Routine GameManager::OnGameOver(float delayTime) {
  // A won level shows no game-over panel over its complete screen, also when the goal was
  // reached during the delay.
  if (levelCompleted) co_return;
  gameplayCanvas->SetEnabled(false);
  co_await host::WaitForSecondsRealtime{delayTime};
  if (levelCompleted) co_return;
  gameOver->SetActive(true);
  EnterStoppedState();
  host::PlayerPrefs::SetInt(ProgressKeys::SwitchPlayer, 0);
  co_await host::WaitForSecondsRealtime{2.0f};
  ShowInterstitial();
}

void GameManager::PlayerRevive() {
  levelLost_ = false;
  gameOver->SetActive(false);
  gameplayCanvas->SetEnabled(true);
  EnterRunningState();
}

void GameManager::OnMainMenu() { host::SceneManager::LoadScene(0); }
void GameManager::OnRestartGame() { host::SceneManager::LoadScene(0); }
void GameManager::OnNextMission() { host::SceneManager::LoadScene(0); }

void GameManager::OnLevelComplete() {
  levelCompleted = true;
  EnterStoppedState();
  gameplayCanvas->SetEnabled(false);
  gameComplete->SetActive(true);
  // The next level, never past the last one: a hand-edited store can make currentLevel
  // anything, and a level beyond 14 has no scene.
  if (host::PlayerPrefs::GetInt(ProgressKeys::LevelUnlocked) < ProgressKeys::kLastLevel)
    host::PlayerPrefs::SetInt(ProgressKeys::LevelUnlocked, std::min(currentLevel + 1, ProgressKeys::kLastLevel));
  ShowInterstitial();
}

void GameManager::OnPausedScrn() {
  paused = !paused;
  if (!paused) {
    EnterRunningState();
  } else {
    EnterStoppedState();
    ShowInterstitial();
  }
}

void GameManager::OnPlayer(bool isTrue) { player->SetActive(isTrue); }

void GameManager::LateCallLevelCmplt(float delay) { Invoke("OnLevelComplete", delay); }

void GameManager::PlayerDrag(int drage) {
  host::Rigidbody* body = player->GetComponent<host::Rigidbody>();
  if (!body) {
    host::Debug::LogError(player->transform().path() + ": GameManager.PlayerDrag: the player has no Rigidbody");
    return;
  }
  body->drag = static_cast<float>(drage);
}

void GameManager::SetPlayerHealth(float health) {
  PlayerControls* controls = player->GetComponent<PlayerControls>();
  if (!controls) {
    host::Debug::LogError(player->transform().path() +
                          ": GameManager.SetPlayerHealth: the player has no PlayerControls");
    return;
  }
  controls->currentHealth = health;
}

void GameManager::SetPlayerDamageAmount(float amount) {
  PlayerControls* controls = player->GetComponent<PlayerControls>();
  if (!controls) {
    host::Debug::LogError(player->transform().path() +
                          ": GameManager.SetPlayerDamageAmount: the player has no PlayerControls");
    return;
  }
  controls->healthDamageRate = amount;
}

void GameManager::SetPlayer2() {
  host::PlayerPrefs::SetInt(ProgressKeys::SwitchPlayer, 1);
  host::SceneManager::LoadScene("LoadingScreen");
}

void GameManager::TransformPlayer1() {
  p2->SetActive(true);
  Placement::PlaceAt(p2->transform(), *playerspawn1);
}

void GameManager::TransformPlayer2() {
  p2->SetActive(true);
  Placement::PlaceAt(p2->transform(), *playerspawn2);
}

// The package calls back on the main thread; the callback only logs.
void GameManager::InterstitialClosed(std::string advertiser) { LogInterstitialClosed(advertiser); }

void GameManager::LogInterstitialClosed(const std::string& advertiser) {
  host::Debug::Log("Interstitial closed from: " + advertiser + " -> Resume Game ");
}

// The callback touches no state, so it logs even when the ad closes after this scene is gone.
void GameManager::ShowInterstitial() {
  host::ads::AdMediation::Instance().ShowInterstitial(
      [](const std::string& advertiser) { LogInterstitialClosed(advertiser); });
}
