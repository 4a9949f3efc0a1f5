#pragma once
// LevelScan: the things of a running level that the bot plans with, as a player sees them on
// screen: the player, the guards, the crawlers, the goal and the checkpoints still lit, and
// the walls and crates. It only reads the world. Rescanned every half second, since goals can
// appear and guards can die while a level runs.
#include <vector>

#include "game/enemy/enemy_ai.h"
#include "game/enemy/player_attack.h"
#include "game/player/mouse_look.h"
#include "game/player/player_controls.h"
#include "host/core/math.h"
#include "host/core/object.h"
#include "host/engine.h"
#include "level_report.h"

namespace bot {

class LevelScan {
 public:
  // Scans the active scene. False when it holds no player yet.
  bool Scan(host::Engine& engine);

  host::GameObject* player() const { return player_.get(); }
  PlayerControls* health() const { return health_.get(); }
  MouseLook* look() const { return look_.get(); }
  Hollin::Vexar::HealthAndDamage::PlayerAttack* gun() const { return gun_.get(); }
  const std::vector<host::Ref<Hollin::Vexar::Enemy::EnemyAI>>& guards() const { return guards_; }
  const std::vector<host::Ref<host::GameObject>>& crawlers() const { return crawlers_; }
  // The goal the player can enter now, if one is lit.
  host::GameObject* goal() const { return goal_.get(); }
  // A goal that exists but is not lit yet (it lights when the checkpoints are done).
  host::GameObject* hiddenGoal() const { return hiddenGoal_.get(); }
  // Checkpoints still to walk through.
  const std::vector<host::Ref<host::GameObject>>& checkpoints() const { return checkpoints_; }

  // Static walls and crates near `centre` (within `radius` units on the ground plane).
  static void Walls(host::Engine& engine, const host::Vector3& centre, float radius, std::vector<WallShape>& out);

 private:
  void Walk(host::GameObject& go);

  host::Ref<host::GameObject> player_;
  host::Ref<PlayerControls> health_;
  host::Ref<MouseLook> look_;
  host::Ref<Hollin::Vexar::HealthAndDamage::PlayerAttack> gun_;
  std::vector<host::Ref<Hollin::Vexar::Enemy::EnemyAI>> guards_;
  std::vector<host::Ref<host::GameObject>> crawlers_;
  host::Ref<host::GameObject> goal_;
  host::Ref<host::GameObject> hiddenGoal_;
  std::vector<host::Ref<host::GameObject>> checkpoints_;
};

}  // namespace bot
