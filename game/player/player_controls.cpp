#include "game/player/player_controls.h"

#include "game/flow/game_manager.h"
#include "host/core/log.h"
#include "host/core/time.h"
#include "host/physics/collider.h"

void PlayerControls::Update() {
  if (currentHealth < kLowHealth) BloodSplash->SetEnabled(true);
}

void PlayerControls::OnTriggerEnter(host::Collider& other) {
  if (other.gameObject().CompareTag("Crawler")) HealthDamage();
}

void PlayerControls::HealthDamage() {
  // A completed level cannot be lost: no hit counts any more (creatures, enemy shots, hooks).
  if (GameManager::LevelCompleted()) return;
  host::Debug::Log("Trigger Enter");
  // The physics step, not the frame time: a hit costs the same at any frame rate.
  currentHealth =
      host::Mathf::Clamp(currentHealth - healthDamageRate * host::Time::fixedDeltaTime(), 0.0f, totalHealthcapacity);
  BloodSplash->SetEnabled(true);
  Invoke("Blood", 0.5f);
  if (currentHealth <= 0.0f && !once) {
    once = true;
    GameManager::Instance->OnLevelFail();
  }
}

void PlayerControls::Blood() { BloodSplash->SetEnabled(false); }

host::Routine PlayerControls::OnGameOver(float /*delayTime*/) {
  co_await host::WaitForSecondsRealtime{2.0f};
  host::Debug::Log("Game Over");
}
