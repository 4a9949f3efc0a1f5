/*
 * Looks up the image and the player in Start, then copies currentHealth into the fill each frame.
 * The refill writes to the player, not the bar, so it shows at the next Update.
 */
#include "game/player/health_bar_handler.h"

#include "game/player/player_controls.h"
#include "host/api/objects.h"
#include "host/core/log.h"

void HealthBarHandler::Start() {
  healthBar = GetComponent<host::Image>();
  player = host::FindObjectOfType<PlayerControls>();
  // Update does not repeat the search, so without a player the bar keeps the fill it was authored
  // with.
  if (!player) {
    host::Debug::LogError(transform().path() + ": HealthBarHandler found no active PlayerControls");
    return;
  }
  healthBar->fillAmount = player->currentHealth;
}

void HealthBarHandler::Update() {
  // Without a player there is nothing to show (reported once on the first frame).
  PlayerControls* p = player.get();
  if (!p) return;
  healthBar->fillAmount = p->currentHealth;
}

void HealthBarHandler::LowHealth() { Invoke("InvokeHealth", 1.0f); }

void HealthBarHandler::InvokeHealth() { player->currentHealth = kRefillHealth; }
