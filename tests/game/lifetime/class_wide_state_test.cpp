// The reset of the game's class-wide values between runs in one process.
#include "game/class_wide_state.h"

#include <gtest/gtest.h>

#include "game/ads/ads_manager.h"
#include "game/enemy/ai_data.h"
#include "game/enemy/enemy_health_manager.h"
#include "game/enemy/player_health_manager.h"
#include "game/enemy/waypoint_creator.h"
#include "game/player/player_controls.h"

namespace {

using Hollin::Vexar::Enemy::AIData;
using Hollin::Vexar::Enemy::PlayerHealthManager;
using Hollin::Vexar::HealthAndDamage::EnemyHealthManager;
using Hollin::Vexar::Waypoint::WaypointCreator;

TEST(ClassWideState, ResetBringsBackWhatAFreshProcessStartsWith) {
  ResetClassWideState();  // the first call takes the fresh values
  const float playerHealth = PlayerHealthManager::currentPlayerHealth;
  const float enemyHealth = EnemyHealthManager::currentEnemyHealth;
  EXPECT_EQ(playerHealth, 100.0f);  // a fresh process never starts with a "dead" player

  // What one run can leave behind: a dead player, spent enemy health, a destroy delay, reward
  // and death handlers, numbered waypoints.
  PlayerHealthManager::currentPlayerHealth = 0;
  PlayerHealthManager::startingH = 40;
  EnemyHealthManager::currentEnemyHealth = -25;
  EnemyHealthManager::startingH = 10;
  AIData::delayB4Destroy = 3;
  WaypointCreator::made = 12;
  int rewards = 0;
  AdsManager::RewardDoubleCash.Add("left over", [&] { ++rewards; });
  AdsManager::RewardLife.Add("left over", [&] { ++rewards; });
  PlayerControls::OnPlayerDied.Add("left over", [&](PlayerControls&) { ++rewards; });

  ResetClassWideState();
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, playerHealth);
  EXPECT_EQ(PlayerHealthManager::startingH, 100.0f);
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, enemyHealth);
  EXPECT_EQ(EnemyHealthManager::startingH, 100.0f);
  EXPECT_EQ(AIData::delayB4Destroy, 0.0f);
  EXPECT_EQ(WaypointCreator::made, 0);
  AdsManager::RewardDoubleCash.Raise();
  AdsManager::RewardLife.Raise();
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(PlayerControls::OnPlayerDied.empty());
}

}  // namespace
