#pragma once
// PlayerAttack: the player's gun. While shootKey is held it fires one bullet per frame from the
// "BulletSpawnPos" child along the shooter's forward direction at 100 units per second (from
// just short of a wall when the player stands pressed against it, never from beyond it), and
// casts an aiming ray of bulletRange units, logging the tag of what it points at.
// gunAudio, when set, is the gun's sound: it plays while the gun fires (started again each time
// its clip ends), so guards within hearing radius hear the shooting when it is on the player's
// own object and loud enough.
#include "host/audio/audio_source.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/input/key_code.h"
#include "host/physics/physics.h"

namespace Hollin::Vexar::HealthAndDamage {

class PlayerAttack : public host::Behaviour {
 public:
  static constexpr float kBulletSpeed = 100.0f;  // units per second
  // How far short of a wall between the shooter and the muzzle a bullet starts (units).
  static constexpr float kMuzzleClearance = 0.1f;

  host::KeyCode shootKey = host::KeyCode::LeftControl;
  host::Ref<host::GameObject> bulletTemplate;
  host::Ref<host::GameObject> spawnPoint;
  float bulletRange = 10.0f;  // units
  host::Ref<host::AudioSource> gunAudio;
  host::RaycastHit hit;

  void Awake() override;
  void Update() override;

  static void Reflect(host::TypeBuilder<PlayerAttack>& t);

 private:
  void Fire();
  // Where the next bullet starts: the muzzle, or just short of a wall the muzzle is through.
  host::Vector3 MuzzlePosition() const;
};

}  // namespace Hollin::Vexar::HealthAndDamage
