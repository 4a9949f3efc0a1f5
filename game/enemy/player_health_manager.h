#pragma once
// PlayerHealthManager: the player's health as the enemies see it, one value for the whole
// process. Every enemy reads it each frame; at zero or below the enemy takes the player for
// dead, restores the value and returns to patrol blind for ten seconds.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::Enemy {

class PlayerHealthManager : public host::Behaviour {
 public:
  static inline float startingH = 100.0f;
  // Starts at startingH: a fresh process must not begin with a "dead" player, which would
  // blind every enemy for its first ten seconds.
  static inline float currentPlayerHealth = startingH;

  static void ResetHealth() { currentPlayerHealth = startingH; }
  // Marks the player dead: the value drops to 0 and one active enemy is told at once; the
  // others learn it from the value on their next frame. Class-wide, so the player's own
  // behaviours can call it without a manager in the scene; scenes call it on an instance.
  static void Die();

  static void Reflect(host::TypeBuilder<PlayerHealthManager>& t);
};

}  // namespace Hollin::Vexar::Enemy
