#include "game/enemy/player_attack.h"

#include "game/enemy/player_bullet.h"
#include "game/flow/game_manager.h"
#include "host/api/objects.h"
#include "host/core/log.h"
#include "host/core/type_registry.h"
#include "host/input/input.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"

namespace Hollin::Vexar::HealthAndDamage {

namespace {
const std::string kSpawnPointName = "BulletSpawnPos";
}

void PlayerAttack::Awake() {
  host::Transform* child = nullptr;
  for (host::Transform* c : transform().children())
    if (c->gameObject().name() == kSpawnPointName) {
      child = c;
      break;
    }
  if (child) {
    spawnPoint = &child->gameObject();
  } else if (!spawnPoint) {
    // Without a spawn point the gun fires from the shooter itself.
    spawnPoint = &gameObject();
    host::Debug::LogWarning("PlayerAttack on " + transform().path() +
                            ": no child named \"BulletSpawnPos\"; bullets start at the shooter");
  }
}

void PlayerAttack::Update() {
  // The gun stops with the player's other controls once the level is complete or lost.
  if (host::Input::GetKey(shootKey) && !GameManager::ControlsStopped()) Fire();
}

void PlayerAttack::Fire() {
  if (host::AudioSource* audio = gunAudio.get())
    if (!audio->isPlaying()) audio->Play();
  const host::Transform& from = spawnPoint->transform();
  host::GameObject& bullet = host::Instantiate(*bulletTemplate, MuzzlePosition(), from.rotation());
  if (!bullet.GetComponent<PlayerBullet>()) bullet.AddComponent<PlayerBullet>();
  const host::Vector3 forward = transform().forward();
  if (auto* body = bullet.GetComponent<host::Rigidbody>()) body->SetVelocity(forward * kBulletSpeed);
  host::Collider* bulletCollider = bullet.GetComponent<host::Collider>();
  host::Collider* shooterCollider = transform().root().gameObject().GetComponent<host::Collider>();
  if (bulletCollider && shooterCollider) host::Physics::IgnoreCollision(*bulletCollider, *shooterCollider);
  // The green aiming line is drawn by the editor only.
  if (host::Physics::Raycast(transform().position(), forward, hit, bulletRange))
    host::Debug::Log("Has hit of tag: " + hit.collider->gameObject().tag());
}

// The muzzle sits ahead of the shooter, so a player pressed against a wall (or a crate, or a
// guard) holds it on the far side: a bullet started there would fly on beyond the wall. The
// bullet starts instead just short of the first solid collider between the shooter's middle (at
// the muzzle's height) and the muzzle, and strikes it as any bullet would.
host::Vector3 PlayerAttack::MuzzlePosition() const {
  const host::Vector3 muzzle = spawnPoint->transform().position();
  const host::Vector3 centre = transform().position();
  const host::Vector3 inside{centre.x, muzzle.y, centre.z};
  host::RaycastHit block;
  if (!host::Physics::Linecast(inside, muzzle, block, host::Physics::DefaultRaycastLayers,
                               host::QueryTriggerInteraction::Ignore))
    return muzzle;
  return block.point - (muzzle - inside).normalized() * kMuzzleClearance;
}

void PlayerAttack::Reflect(host::TypeBuilder<PlayerAttack>& t) {
  t.Field("shootKey", &PlayerAttack::shootKey)
      .Field("bulletTemplate", &PlayerAttack::bulletTemplate)
      .Field("spawnPoint", &PlayerAttack::spawnPoint)
      .Field("bulletRange", &PlayerAttack::bulletRange)
      .Field("gunAudio", &PlayerAttack::gunAudio);
}

}  // namespace Hollin::Vexar::HealthAndDamage
