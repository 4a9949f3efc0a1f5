/*
 * Completes the level when a collider with the configured tag enters, then deactivates its whole
 * object.
 */
#include "game/flow/leveltrigger.h"

#include "game/flow/game_manager.h"
#include "host/physics/collider.h"

void leveltrigger::OnTriggerEnter(host::Collider& other) {
  if (!other.gameObject().CompareTag(playerTag)) return;
  GameManager::Instance->OnLevelComplete();
  gameObject().SetActive(false);
}
