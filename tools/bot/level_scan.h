#pragma once
// LevelScan: the things of a running level that the bot plans with, as a player sees them on
// screen: the player, the guards, the crawlers, the goal and the checkpoints still lit, and
// the walls and crates. It only reads the world. Rescanned every half second, since goals can
// appear and guards can die while a level runs. What kind of thing each object is (its
// components) is looked up once per object and kept: a rescan then only reads states.
#include <cstdint>
#include <vector>

#include "game/enemy/enemy_ai.h"
#include "game/enemy/player_attack.h"
#include "game/player/mouse_look.h"
#include "game/player/player_controls.h"
#include "game/story/another_trigger_event.h"
#include "host/core/math.h"
#include "host/core/object.h"
#include "host/engine.h"
#include "host/physics/box_collider.h"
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
  // The components of one object that the scan cares about, found once per object.
  struct Kind {
    uint32_t generation = 0;  // of the object in its slot: another generation is another object
    size_t componentCount = 0;
    const host::Component* lastComponent = nullptr;
    bool isGoal = false;
    host::BoxCollider* box = nullptr;
    PlayerControls* controls = nullptr;
    Hollin::Vexar::HealthAndDamage::PlayerAttack* gun = nullptr;
    MouseLook* look = nullptr;
    Hollin::Vexar::Enemy::EnemyAI* guard = nullptr;
    AnotherTriggerEvent* checkpoint = nullptr;
  };
  const Kind& KindOf(host::GameObject& go);
  void Walk(host::GameObject& go);

  std::vector<Kind> kinds_;  // by the object's slot in the object table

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
