// The shipped enemy and creature prefabs load without errors and an armed enemy placed from
// its prefab builds its sight object and patrols.
#include <gtest/gtest.h>

#include <stdexcept>

#include "enemy_scene.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_system.h"
#include "host/engine.h"
#include "host/physics/rigidbody.h"
#include "host/scene/load_error.h"
#include "host/scene/scene_service.h"
#include "support/case_name.h"

using namespace enemy_test;

class ShippedPrefab : public ::testing::TestWithParam<const char*> {};

TEST_P(ShippedPrefab, LoadsWithoutErrors) {
  host::testing::World world;
  std::string why;
  host::LoadErrors errors;
  host::GameObject* root = world.engine().Get<host::SceneService>().prefabs().Load(GetParam(), why, &errors);
  ASSERT_NE(root, nullptr) << why;
  for (const auto& e : errors) ADD_FAILURE() << e.ToString();
}

INSTANTIATE_TEST_SUITE_P(Prefabs, ShippedPrefab,
                         ::testing::Values("ArmedEnemy", "PlayerBullet", "DinoPatrol", "FollowTargetAI", "EnemyFollow",
                                           "BrachAnimController"),
                         [](const auto& info) { return test_support::CaseWord(info.param); });

TEST(ArmedEnemyPrefab, PlacedInALevelItPatrolsItsWaypoints) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -25});
  std::string why;
  host::GameObject* t = s.world().engine().Get<host::SceneService>().prefabs().Load("ArmedEnemy", why);
  ASSERT_NE(t, nullptr) << why;
  auto& enemy = host::Instantiate(*t, {5, 0, 5}, host::Quaternion::identity());
  s.Step();
  auto* ai = enemy.transform().Find("Body")->gameObject().GetComponent<EnemyAI>();
  ASSERT_NE(ai, nullptr);
  EXPECT_EQ(ai->waypointCount, 2);
  EXPECT_EQ(ai->capCollider.size(), 1u);
  EXPECT_NE(enemy.transform().Find("Body/EnemyRadar"), nullptr);
  s.AdvanceGame(10);
  EXPECT_EQ(s.world().log().Count("Exception"), 0u);
  EXPECT_LT(host::Vector3::Distance(ai->transform().position(), ai->patrolPoints[0]->position()), 9.0f);
}

namespace {
host::GameObject& Template(EnemyScene& s, const char* name) {
  std::string why;
  host::GameObject* t = s.world().engine().Get<host::SceneService>().prefabs().Load(name, why);
  if (!t) throw std::runtime_error(why);
  return *t;
}

// A player bullet from the shipped template, fired along +z from `from`, as the gun fires it.
void FireBullet(EnemyScene& s, const host::Vector3& from) {
  host::GameObject& bullet = host::Instantiate(Template(s, "PlayerBullet"), from, host::Quaternion::identity());
  bullet.GetComponent<host::Rigidbody>()->SetVelocity({0, 0, 100});
}

size_t VoicesOf(const host::AudioSource* source, const std::string& clip, bool oneShot) {
  size_t n = 0;
  for (const auto& v : host::AudioSystem::Find()->Voices())
    if (v.source == source && v.clip == clip && v.oneShot == oneShot) ++n;
  return n;
}
}  // namespace

// The shipped wiring end to end: each bullet touching the body's hit volume is relayed to
// enemyTakeDamage; the fourth kills. Death shows the death state (and no living state after
// it, although the waypoint pause it was in ends later), the death one-shot is heard whole,
// the hit capsule goes off and the whole enemy is removed after the destroy delay.
TEST(ArmedEnemyPrefab, FourBulletsKillItAndItIsRemovedAfterTheDelay) {
  EnemyScene s;
  s.Bake();
  s.Player({5, 0.5f, -26});  // behind it and out of its senses
  host::GameObject& t = Template(s, "ArmedEnemy");
  auto deathClip = host::AudioClip::CreateSilent("death", 1.5);
  t.GetComponent<AIData>()->enemyDeathSound = deathClip.get();
  auto& enemy = host::Instantiate(t, {5, 0, 5}, host::Quaternion::identity());
  host::Ref<host::GameObject> root = &enemy;
  s.Step();
  auto* ai = enemy.transform().Find("Body")->gameObject().GetComponent<EnemyAI>();
  auto* animator = ai->GetComponent<host::Animator>();
  auto* source = ai->GetComponent<host::AudioSource>();
  // Each from its own height: a bullet that bounced off stays in the air for its 3 s.
  for (int i = 0; i < 3; ++i) {
    FireBullet(s, ai->transform().position() + host::Vector3{0, 0.6f + 0.3f * i, -3});
    s.Step(6);
  }
  EXPECT_EQ(ai->currentEnemyHealth, 25.0f);
  EXPECT_FALSE(ai->hasKilledEnemy);
  FireBullet(s, ai->transform().position() + host::Vector3{0, 1.5f, -3});
  s.Step(6);
  EXPECT_EQ(s.world().log().Count("enemyHealth:"), 4u);
  ASSERT_TRUE(ai->hasKilledEnemy);
  EXPECT_FALSE(ai->capCollider.front()->enabled());
  EXPECT_EQ(VoicesOf(source, "death", true), 1u);
  s.AdvanceGame(1.0);
  EXPECT_EQ(VoicesOf(source, "death", true), 1u);  // not cut by the stops of death
  EXPECT_EQ(animator->currentStateName(), "Death");
  s.AdvanceGame(1.5);
  EXPECT_TRUE(root);
  EXPECT_EQ(animator->currentStateName(), "Death");
  EXPECT_FALSE(animator->GetBool("isWalking"));
  s.AdvanceGame(0.7);
  EXPECT_FALSE(root);  // removed 3 s after death
  EXPECT_EQ(s.world().log().Count("Exception"), 0u);
}
