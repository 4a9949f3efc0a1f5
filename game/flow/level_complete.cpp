/*
 * Completes the level through the game manager, either when a collider with the configured tag
 * enters or on a direct call.
 */
#include "game/flow/level_complete.h"

#include "game/flow/game_manager.h"
#include "host/core/log.h"
#include "host/physics/box_collider.h"

void LevelComplete::OnTriggerEnter(host::Collider& other) {
  if (!other.gameObject().CompareTag(tag)) return;
  // A goal without a BoxCollider still completes the level, but stays armed.
  if (host::BoxCollider* box = GetComponent<host::BoxCollider>()) box->SetEnabled(false);
  GameManager::Instance->OnLevelComplete();
  host::Debug::Log("On Level Complete Trigger");
}

void LevelComplete::OnlevelComplete() { GameManager::Instance->OnLevelComplete(); }
