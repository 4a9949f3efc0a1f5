#include "game/player/health_manager.h"

#include "game/flow/game_manager.h"
#include "game/player/player_controls.h"
#include "host/core/log.h"

void HealthManager::Update() {
  if (!healthBar || !player) return;
  PlayerControls* record = player->GetComponent<PlayerControls>();
  if (!record) {
    // Reported every frame would flood the log; once is enough to find the scene's mistake.
    if (!missingRecordReported_) {
      host::Debug::LogError(player->transform().path() + ": HealthManager: the player object has no PlayerControls");
      missingRecordReported_ = true;
    }
    return;
  }
  float health = record->currentHealth;
  if (health <= 0.0f) {
    if (!once) {
      once = true;  // first, so a missing game manager is reported once, not every frame
      GameManager& gm = *GameManager::Instance;
      gm.StartCoroutine(gm.OnGameOver(1.0f));
    }
    return;
  }
  healthBar->fillAmount = health;
  healthBar->color = health < kRedBelow ? host::Color(1, 0, 0, 1) : host::Color(1, 1, 1, 1);
  if (!record->useHealth) bloodSplash->SetEnabled(health < kBloodBelow);
}

void HealthManager::FindPlayer() { player = host::GameObject::FindWithTag("Player"); }
