// The player's gun and bullets on the real physics, and the player's side of enemy shots.
#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "game/enemy/enemy_health_manager.h"
#include "game/enemy/player_attack.h"
#include "game/enemy/player_bullet.h"
#include "game/enemy/player_health_manager.h"
#include "game/player/player_controls.h"
#include "game/player/player_shot_receiver.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/input/input_system.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "host/ui/image.h"

using namespace enemy_test;
using Hollin::Vexar::Enemy::PlayerHealthManager;
using Hollin::Vexar::HealthAndDamage::EnemyHealthManager;
using Hollin::Vexar::HealthAndDamage::PlayerAttack;
using Hollin::Vexar::HealthAndDamage::PlayerBullet;

namespace {

// A bullet template (an object template, never live) with a fast, gravity-free rigid body.
host::GameObject& BulletTemplate(host::testing::World& world, bool withBullet, const std::string& tag) {
  // The template goes into the engine's template scene, so the PlayerBullet it may carry stays out
  // of Bullets(): the ten-shot test counts exactly ten.
  auto& e = world.engine();
  auto& t = e.CreateObjectIn(e.templateScene(), "Bullet", nullptr);
  t.AddComponent<host::SphereCollider>()->radius = 0.05f;
  auto* body = t.AddComponent<host::Rigidbody>();
  body->useGravity = false;
  // At 100 units a second and 60 frames a second a bullet moves about 1.7 units per frame, many
  // times its 0.1 diameter. Continuous detection catches contacts along that path that would fall
  // between two positions.
  body->collisionDetectionMode = host::CollisionDetectionMode::ContinuousDynamic;
  // The tag is used only when the template carries a PlayerBullet. With withBullet false it is
  // ignored and the gun has to supply the component.
  if (withBullet) t.AddComponent<PlayerBullet>()->enemyTag = tag;
  return t;
}

// A shooter at (0, 1, 0) facing +z, its muzzle at (0, 1, 1) and a bullet template to fire. Each
// test drives it by pressing LeftControl on the scripted input and stepping the scene.
struct Gun {
  EnemyScene s;
  host::GameObject* shooter = nullptr;
  PlayerAttack* attack = nullptr;
  explicit Gun(bool withBullet = true, const std::string& tag = "Enemy") {
    s.Bake();
    shooter = &s.world().Create("Shooter");
    shooter->transform().SetPosition({0, 1, 0});
    shooter->AddComponent<host::CapsuleCollider>();
    // Nothing here hands this child to PlayerAttack, so its name and its parent are the only link
    // between them. Keep both when changing the setup.
    auto& spawn = s.world().Create("BulletSpawnPos", shooter);
    spawn.transform().SetLocalPosition({0, 0, 1});
    attack = shooter->AddComponent<PlayerAttack>();
    attack->bulletTemplate = &BulletTemplate(s.world(), withBullet, tag);
  }
  std::vector<PlayerBullet*> Bullets() { return host::FindObjectsOfType<PlayerBullet>(); }
};

}  // namespace

// One bullet leaves in each frame the key is held, with no pause between shots. The extra frame
// after the release must add none, so the count is still ten.
TEST(PlayerGun, HoldingTheKeyForTenFramesFiresTenBulletsAtOneHundredUnitsPerSecond) {
  Gun g;
  auto& input = host::InputSystem::Get().scripted();
  input.Press(host::KeyCode::LeftControl);
  g.s.Step(10);
  input.Release(host::KeyCode::LeftControl);
  g.s.Step();
  auto bullets = g.Bullets();
  ASSERT_EQ(bullets.size(), 10u);
  // Along the shooter's forward; bullets fired into each other's wake may nudge one another.
  for (PlayerBullet* b : bullets) {
    auto* body = b->GetComponent<host::Rigidbody>();
    EXPECT_NEAR(body->velocity().magnitude(), 100.0f, 0.1f);
    EXPECT_GT(host::Vector3::Dot(body->velocity().normalized(), g.shooter->transform().forward()), 0.999f);
  }
}

// The gun's own sound plays while it fires (again each time its clip ends) and not otherwise.
TEST(PlayerGun, ItsSoundPlaysWhileItFires) {
  Gun g;
  auto clip = host::AudioClip::CreateSilent("gunfire", 0.25);
  auto* audio = g.shooter->AddComponent<host::AudioSource>();
  // With playOnAwake off, sound can only come from the gun, which is what gives the silence
  // checked before the key press its meaning.
  audio->playOnAwake = false;
  audio->clip = clip.get();
  g.attack->gunAudio = audio;
  g.s.Step(2);
  EXPECT_FALSE(audio->isPlaying());
  auto& input = host::InputSystem::Get().scripted();
  input.Press(host::KeyCode::LeftControl);
  g.s.Step(2);
  EXPECT_TRUE(audio->isPlaying());
  g.s.Step(30);  // half a second: the quarter-second clip has started again
  EXPECT_TRUE(audio->isPlaying());
  input.Release(host::KeyCode::LeftControl);
  // Half a second is longer than the 0.25 s clip, so the source is silent here whether the release
  // cuts the sound or lets the last run finish.
  g.s.Step(30);
  EXPECT_FALSE(audio->isPlaying());
}

// The two checks bracket the lifetime. After the firing frames and 2.9 s the bullet is still just
// under 3 s old, and 0.2 s more takes it past 3 s.
TEST(PlayerGun, BulletsLiveExactlyThreeSeconds) {
  Gun g;
  auto& input = host::InputSystem::Get().scripted();
  input.Press(host::KeyCode::LeftControl);
  g.s.Step();
  input.Release(host::KeyCode::LeftControl);
  g.s.Step();
  ASSERT_EQ(g.Bullets().size(), 1u);
  g.s.AdvanceGame(2.9);
  EXPECT_EQ(g.Bullets().size(), 1u);
  g.s.AdvanceGame(0.2);
  EXPECT_TRUE(g.Bullets().empty());
}

// The template has only a collider and a rigid body. Bullets() searches by PlayerBullet, so
// finding one shows that the gun added the component to the copy it fired.
TEST(PlayerGun, ABulletFromATemplateWithoutPlayerBulletGetsOneThatDamagesNothing) {
  Gun g(false);
  auto& input = host::InputSystem::Get().scripted();
  input.Press(host::KeyCode::LeftControl);
  g.s.Step();
  input.Release(host::KeyCode::LeftControl);
  auto bullets = g.Bullets();
  ASSERT_EQ(bullets.size(), 1u);
  EXPECT_EQ(bullets.front()->enemyTag, "");
}

// The bullet starts at z 1 and the enemy stands at z 8, so at 100 units a second it arrives in
// about 0.07 s, well inside the half second allowed. The player stands far behind the shooter, out
// of the line of fire.
TEST(PlayerGun, ABulletOnATaggedEnemyBodyTakesItsDamageOffTheSharedHealth) {
  Gun g;
  g.s.Player({0, 0.5f, -28});
  Enemy e = g.s.MakeEnemy({0, 0, 8}, 180);
  e.body->SetTag("Enemy");
  e.body->AddComponent<EnemyHealthManager>();
  // This health is static, shared through the class and not held per enemy. Checking the starting
  // 100 first makes the later 70 a measured loss of 30.
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 100.0f);
  e.data->enemyTakeDamageValue = 30;
  auto& input = host::InputSystem::Get().scripted();
  input.Press(host::KeyCode::LeftControl);
  g.s.Step();
  input.Release(host::KeyCode::LeftControl);
  g.s.AdvanceGame(0.5);
  EXPECT_TRUE(g.s.world().Logged("Bullet Hit Enemy"));
  EXPECT_TRUE(g.s.world().Logged("Has hit of tag: "));  // the aiming ray meets the new bullet first
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 70.0f);
  EXPECT_EQ(e.ai->currentEnemyHealth, 100.0f) << "the controller's own health is another path";
}

namespace {

// Shots arrive as messages, through the engine's guard: a level without a game manager logs
// the failed level-fail request and goes on, as the game does.
struct ShotPlayer {
  // The player under test with its health record and the receiver of shots. Both components are on
  // the same object, which gets each shot by message name.
  EnemyScene s;
  PlayerControls* record = nullptr;
  PlayerShotReceiver* receiver = nullptr;
  // The receiver is found by this string, not by a typed call, so a renamed handler would still
  // compile and the shots would have no effect.
  void Shot(float damage) { s.player().SendMessage("PlayerTakeDamage", host::Value::Float(damage)); }
  ShotPlayer() {
    s.Bake();
    auto& p = s.Player({0, 0.5f, 0});
    // The player is switched off while its components are added, so neither wakes before
    // BloodSplash is set and both parts are present.
    p.SetActive(false);
    record = p.AddComponent<PlayerControls>();
    record->BloodSplash = s.world().Create("Blood").AddComponent<host::Image>();
    receiver = p.AddComponent<PlayerShotReceiver>();
    p.SetActive(true);
  }
};

}  // namespace

// Health runs from 1 down to 0. A shot of 10 at the default share of 0.01 costs 0.1 and leaves
// 0.9; a shot of 4 at 0.05 costs 0.2 and leaves 0.7. If negative damage counted, -50 would add
// 2.5.
TEST(PlayerShots, EachShotCostsItsShareOfHealthThroughTheHealthRecord) {
  ShotPlayer p;
  p.Shot(10);
  EXPECT_NEAR(p.record->currentHealth, 0.9f, 1e-5);
  EXPECT_TRUE(p.record->BloodSplash->enabled());
  p.s.AdvanceGame(0.6);
  EXPECT_FALSE(p.record->BloodSplash->enabled()) << "the overlay hides 0.5 s after the hit";
  p.receiver->healthPerDamage = 0.05f;
  p.Shot(4);
  EXPECT_NEAR(p.record->currentHealth, 0.7f, 1e-5);
  p.Shot(-50);  // never heals
  EXPECT_NEAR(p.record->currentHealth, 0.7f, 1e-5);
}

// Twelve shots of 10 are worth 1.2 of a health of 1, so the surplus must leave it at exactly 0.
// Later shots land on a dead player and must not repeat the notice.
TEST(PlayerShots, TheDeadlyShotFailsTheLevelOnceAndTellsTheEnemiesOnce) {
  ShotPlayer p;
  for (int i = 0; i < 12; ++i) p.Shot(10);
  EXPECT_EQ(p.record->currentHealth, 0.0f);
  EXPECT_TRUE(p.record->levelFailRequested());
  EXPECT_TRUE(p.receiver->enemiesNotified());
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 0.0f);
  // Restoring the shared value to 100 makes a second notice visible: if the next shot told the
  // enemies again, it would fall back to 0.
  PlayerHealthManager::ResetHealth();  // as the first enemy to look does
  p.Shot(10);
  p.s.Step();
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 100.0f) << "one death, one notice";
}

TEST(PlayerShots, NotifyEnemiesOffKeepsTheEnemiesUnaware) {
  ShotPlayer p;
  // The flag cuts only the link to the enemies' view of the player. The damage of 1000 still
  // empties the player's own record, while the shared value stays at 100.
  p.receiver->notifyEnemies = false;
  p.Shot(1000);
  EXPECT_EQ(p.record->currentHealth, 0.0f);
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 100.0f);
}
