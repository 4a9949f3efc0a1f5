/*
 * Turns button presses into game manager calls. Pausing and resuming both end in the same toggle,
 * OnPausedScrn, so the panel matches the paused state only while the two calls alternate.
 */
#include "game/flow/game_play_canvas.h"

#include "game/flow/game_manager.h"
#include "host/audio/audio_listener.h"

void GamePlayCanvas::OnPauseBtn() {
  pausePanel->SetActive(true);
  GameManager::Instance->OnPausedScrn();
}

void GamePlayCanvas::OnResumeScrn() {
  pausePanel->SetActive(false);
  GameManager::Instance->OnPausedScrn();
}

void GamePlayCanvas::OnMainMenu() { GameManager::Instance->OnMainMenu(); }
void GamePlayCanvas::OnRestart() { GameManager::Instance->OnRestartGame(); }

void GamePlayCanvas::MissionStart() {
  host::AudioListener::SetVolume(1.0f);
  host::AudioListener::SetPause(false);
}
