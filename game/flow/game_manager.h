#pragma once
// GameManager: the spine of a running level. On its first frame it puts the game into the
// running state, marks the first run and activates one of the scene's two player objects;
// during play it pauses and resumes, fails the level into a timed game-over sequence, revives,
// completes the level (storing the next one) and leaves the scene. Pausing, completing and the
// game-over sequence each show an interstitial through the ad-mediation package.
//
// Running: time scale 1, master volume 1, audio pause off. Stopped: time scale 0, master
// volume 0, audio pause on.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"
#include "host/ui/canvas.h"

class GameManager : public host::Behaviour {
 public:
  // The live game manager of the current gameplay scene.
  static inline host::Ref<GameManager> Instance;

  host::EventHook onStartEvnt;   // invoked twice on the first frame
  host::EventHook onPlayerEvnt;  // invoked before the second player object is activated
  host::Ref<host::Canvas> gameplayCanvas;
  host::Ref<host::GameObject> gameComplete;
  host::Ref<host::GameObject> gameOver;
  host::Ref<host::GameObject> player;
  // True while paused through OnPausedScrn.
  bool paused = false;
  host::Ref<host::GameObject> p1;
  host::Ref<host::GameObject> p2;
  // The level being played: "LevelUnlocked" as read on creation.
  int currentLevel = 0;
  host::Ref<host::Transform> playerspawn1;
  host::Ref<host::Transform> playerspawn2;
  // Set by OnLevelComplete. The level goes on running behind the level-complete screen (its
  // first frame restores the time scale), but a won level can no longer be lost: the player
  // takes no more damage, no game over starts, enemies and creatures stop attacking and the
  // player's own controls stop. Everything else completion does (a second goal, the screen's
  // reward, ads) works as before.
  bool levelCompleted = false;

  void Awake() override;
  void Start() override;

  // Starts the game-over sequence with a delay of 1 second.
  void OnLevelFail();
  // The game-over sequence; the caller starts it on the game manager.
  host::Routine OnGameOver(float delayTime);
  void PlayerRevive();
  void OnMainMenu();
  void OnRestartGame();
  void OnNextMission();
  void OnLevelComplete();
  void OnPausedScrn();
  void OnPlayer(bool isTrue);
  // Calls OnLevelComplete after `delay` seconds of game time.
  void LateCallLevelCmplt(float delay);
  void PlayerDrag(int drage);
  void SetPlayerHealth(float health);
  void SetPlayerDamageAmount(float amount);
  void SetPlayer2();
  void TransformPlayer1();
  void TransformPlayer2();

  static void Reflect(host::TypeBuilder<GameManager>& t) {
    t.Field("onStartEvnt", &GameManager::onStartEvnt)
        .Field("onPlayerEvnt", &GameManager::onPlayerEvnt)
        .Field("gameplayCanvas", &GameManager::gameplayCanvas)
        .Field("gameComplete", &GameManager::gameComplete)
        .Field("gameOver", &GameManager::gameOver)
        .Field("player", &GameManager::player)
        .Field("paused", &GameManager::paused)
        .Field("p1", &GameManager::p1)
        .Field("p2", &GameManager::p2)
        .Field("currentLevel", &GameManager::currentLevel)
        .Field("playerspawn1", &GameManager::playerspawn1)
        .Field("playerspawn2", &GameManager::playerspawn2)
        .Field("levelCompleted", &GameManager::levelCompleted);
    t.Op("OnLevelFail", &GameManager::OnLevelFail)
        .Op("OnGameOver", &GameManager::OnGameOver)
        .Op("PlayerRevive", &GameManager::PlayerRevive)
        .Op("OnMainMenu", &GameManager::OnMainMenu)
        .Op("OnRestartGame", &GameManager::OnRestartGame)
        .Op("OnNextMission", &GameManager::OnNextMission)
        .Op("OnLevelComplete", &GameManager::OnLevelComplete)
        .Op("OnPausedScrn", &GameManager::OnPausedScrn)
        .Op("OnPlayer", &GameManager::OnPlayer)
        .Op("LateCallLevelCmplt", &GameManager::LateCallLevelCmplt)
        .Op("PlayerDrag", &GameManager::PlayerDrag)
        .Op("SetPlayerHealth", &GameManager::SetPlayerHealth)
        .Op("SetPlayerDamageAmount", &GameManager::SetPlayerDamageAmount)
        .Op("SetPlayer2", &GameManager::SetPlayer2)
        .Op("TransformPlayer1", &GameManager::TransformPlayer1)
        .Op("TransformPlayer2", &GameManager::TransformPlayer2)
        .Op("InterstitialClosed", &GameManager::InterstitialClosed);
  }

  // The running and stopped states, shared with the other screens of the game.
  static void EnterRunningState();
  static void EnterStoppedState();
  // True while the current gameplay scene's level has been completed (see levelCompleted);
  // false where there is no game manager.
  static bool LevelCompleted();
  // True while the player cannot act: the level is completed, or it is being lost (from the
  // fail request until a revive), so a fallen player cannot walk into the goal during the
  // game-over delay and win. False where there is no game manager.
  static bool ControlsStopped();
  // The line every interstitial closed-callback writes.
  static void LogInterstitialClosed(const std::string& advertiser);

 private:
  bool levelLost_ = false;  // set by OnLevelFail on a level not yet won, cleared by PlayerRevive
  void InterstitialClosed(std::string advertiser);
  void ShowInterstitial();
  bool duplicate_ = false;
};
