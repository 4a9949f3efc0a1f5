/*
 * Puts static state back to its starting point within a running process: saved numbers are copied
 * back, event handlers dropped and singleton references nulled. The numbers come from a snapshot
 * taken on the first call, so that call has to come before play changes them. No object is
 * explicitly destroyed here; only the references are cleared.
 */
#include "game/class_wide_state.h"

#include "game/ads/ads_manager.h"
#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_health_manager.h"
#include "game/enemy/player_health_manager.h"
#include "game/enemy/waypoint_creator.h"
#include "game/flow/game_manager.h"
#include "game/flow/level_manager.h"
#include "game/flow/player_bank.h"
#include "game/player/player_controls.h"
#include "game/story/bg_music_handler.h"
#include "game/story/do_not_destroy_on_load.h"

namespace {

// The values as the process started, read once: the headers stay the one place they are written.
struct FreshValues {
  // The member initialisers copy the live statics at construction, so another number to reset
  // needs a field here and an assignment in ResetClassWideState.
  float playerStartingH = Hollin::Vexar::Enemy::PlayerHealthManager::startingH;
  float currentPlayerHealth = Hollin::Vexar::Enemy::PlayerHealthManager::currentPlayerHealth;
  float enemyStartingH = Hollin::Vexar::HealthAndDamage::EnemyHealthManager::startingH;
  float currentEnemyHealth = Hollin::Vexar::HealthAndDamage::EnemyHealthManager::currentEnemyHealth;
  float delayB4Destroy = Hollin::Vexar::Enemy::AIData::delayB4Destroy;
  int waypointsMade = Hollin::Vexar::Waypoint::WaypointCreator::made;
};

}  // namespace

void ResetClassWideState() {
  // A function-local static is built once, on the first call, so values changed after that call do
  // not enter the snapshot.
  static const FreshValues fresh;

  Hollin::Vexar::Enemy::PlayerHealthManager::startingH = fresh.playerStartingH;
  Hollin::Vexar::Enemy::PlayerHealthManager::currentPlayerHealth = fresh.currentPlayerHealth;
  Hollin::Vexar::HealthAndDamage::EnemyHealthManager::startingH = fresh.enemyStartingH;
  Hollin::Vexar::HealthAndDamage::EnemyHealthManager::currentEnemyHealth = fresh.currentEnemyHealth;
  Hollin::Vexar::Enemy::AIData::delayB4Destroy = fresh.delayB4Destroy;
  Hollin::Vexar::Waypoint::WaypointCreator::made = fresh.waypointsMade;

  // Static events outlive their subscribers, so a handler left behind would still be called on the
  // next raise.
  AdsManager::RewardLife.Clear();
  AdsManager::RewardDoubleCash.Clear();
  AdsManager::RewardCoins.Clear();
  AdsManager::RewardUnlock.Clear();
  AdsManager::RandomReward.Clear();
  AdsManager::instance = nullptr;
  PlayerControls::OnPlayerSpawned.Clear();
  PlayerControls::OnPlayerDied.Clear();

  LevelManager::Instance = nullptr;
  GameManager::Instance = nullptr;
  PlayerBank::instance_ = nullptr;
  BGMusicHandler::Instance = nullptr;
  DoNotDestroyOnLoad::instance = nullptr;
}
