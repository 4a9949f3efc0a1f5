// The shipped enemy and creature prefabs load without errors and an armed enemy placed from
// its prefab builds its sight object and patrols.
#include <gtest/gtest.h>

#include "enemy_scene.h"
#include "host/scene/load_error.h"
#include "host/scene/scene_service.h"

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
                                           "BrachAnimController"));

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
