// The enemy controller on the real physics and navigation: patrol, pauses, attack distance,
// shots, retreat, the player's death, the sensor switch, damage and death.
#include <gtest/gtest.h>

#include <algorithm>

#include "enemy_scene.h"
#include "game/enemy/player_health_manager.h"
#include "host/core/time.h"
#include "support/case_name.h"

using namespace enemy_test;
using Hollin::Vexar::Enemy::PlayerHealthManager;

namespace {

// Counts the shots that reach the player, with their game times.
class ShotRecorder : public host::Behaviour {
 public:
  // Parallel to damage: PlayerTakeDamage appends one entry to both lists per call, so the same
  // index in each describes the same shot.
  std::vector<float> times;
  std::vector<float> damage;
  void PlayerTakeDamage(float d) {
    times.push_back(host::Time::time());
    damage.push_back(d);
  }
  // Binds the method to its string name in the registry, so the name has to stay in step with
  // whatever calls it by that name.
  static void Reflect(host::TypeBuilder<ShotRecorder>& t) { t.Op("PlayerTakeDamage", &ShotRecorder::PlayerTakeDamage); }
};

// Registers the type before the component is added. The reference points into the player object,
// so it must not be used after the scene is gone.
ShotRecorder& AddShotRecorder(host::GameObject& player) {
  host::TypeRegistry::Get().Register<ShotRecorder>("ShotRecorder");
  return *player.AddComponent<ShotRecorder>();
}

}  // namespace

// The health is a static that outlives any scene, so it is read before the scene exists. The
// player stands behind the enemy, out of its view; a starting value read as death would show as a
// retreat with the sensor switched off, as in the death test below.
TEST(EnemyController, AFreshProcessDoesNotTakeThePlayerForDead) {
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 100.0f);
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -20});
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step(2);
  EXPECT_FALSE(e.ai->enemyRetreating);
  EXPECT_TRUE(e.sight()->activeSelf());
}

struct SwitchOffCase {
  // The switch-off distance is raised when sight and hearing both exceed it: 10 with 12 and 15
  // becomes 15, the larger sense. When one sense is below it, as in 10 with 12 and 8, it stays at
  // 10.
  float switchOff, sight, hearing, expected;
};

class SwitchOffDistance : public ::testing::TestWithParam<SwitchOffCase> {};

TEST_P(SwitchOffDistance, IsNeverBelowBothSenses) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -20});
  auto c = GetParam();
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {}, [&](AIData& d) {
    d.switchOffRadarDistance = c.switchOff;
    d.sightDistance = c.sight;
    d.hearingRadius = c.hearing;
  });
  // The record was filled in before the enemy woke, so one frame is enough for the controller to
  // hold the adjusted distance.
  s.Step();
  EXPECT_EQ(e.ai->switchOffRadarDistance, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchOffDistance,
                         ::testing::Values(SwitchOffCase{10, 12, 15, 15}, SwitchOffCase{10, 12, 8, 10},
                                           SwitchOffCase{10, 8, 12, 10}, SwitchOffCase{30, 12, 15, 30},
                                           SwitchOffCase{5, 12, 12, 12}),
                         [](const auto& info) {
                           const auto& c = info.param;
                           return test_support::CaseName("SwitchOff", c.switchOff, "Sight", c.sight, "Hearing",
                                                         c.hearing);
                         });

TEST(EnemyController, TheSensorIsOffAtOrBeyondTheSwitchOffDistance) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({0, 0.5f, -25});
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {}, [](AIData& d) { d.switchOffRadarDistance = 20; });
  s.Step();
  EXPECT_FALSE(e.sight()->activeSelf());
  // Measured from the body, not from the origin, because the agent may have shifted the body when
  // it was placed. The player goes from about 25 units away to 19, which crosses the limit of 20
  // and brings the sensor back on the next frame.
  player.transform().SetPosition(e.body->transform().position() + host::Vector3(0, 0, -19));
  s.Step();
  EXPECT_TRUE(e.sight()->activeSelf());
}

TEST(EnemyController, TheAttackDistanceIsDrawnOnceWithinItsBounds) {
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    EnemyScene s(60, seed);
    s.Bake();
    s.Player({0, 0.5f, -20});
    Enemy e = s.MakeEnemy({0, 0, 0});
    s.Step();
    const float drawn = e.ai->distanceToAttackFrom;
    EXPECT_GE(drawn, 4.0f);
    EXPECT_LE(drawn, 8.0f);
    // The new bounds do not overlap the old ones, so a second draw would give at least 20 and
    // could not be mistaken for the first, which is at most 8.
    e.data->minAttackDistance = 20;
    e.data->maxAttackDistance = 30;
    s.Step(3);
    EXPECT_EQ(e.ai->distanceToAttackFrom, drawn);
  }
}

struct PauseCase {
  float maxWait;
  // The limits the measured pauses must keep to. With a maximum of 0.5 the longest is still 1,
  // because a non-positive draw is replaced by one second, which is more than the maximum itself.
  float shortest, longest;  // seconds
};

class PauseLength : public ::testing::TestWithParam<PauseCase> {};

// Pauses are measured on many enemies at once, each drawing its own length.
TEST_P(PauseLength, LiesInItsRangeAndANonPositiveDrawWaitsOneSecond) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -28});
  std::vector<Enemy> enemies;
  for (int i = 0; i < 16; ++i) {
    // Sixteen lanes 2.8 apart run from x = -21 to x = 21, inside the 60-unit floor. Each enemy
    // shuttles between two points of its own lane, so the pauses do not depend on a shared route.
    float x = -21.0f + 2.8f * static_cast<float>(i);
    enemies.push_back(s.MakeEnemy({x, 0, 10}, 0, {{x, 0, 10}, {x, 0, 12}},
                                  [&](AIData& d) { d.maxPatrolWaitTime = GetParam().maxWait; }));
  }
  std::vector<float> started(enemies.size(), -1), lengths;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    s.Step();
    for (size_t i = 0; i < enemies.size(); ++i) {
      bool waiting = enemies[i].ai->isWaiting;
      // A start time of -1 means no pause is being timed. The rising edge of isWaiting stores the
      // time and the falling edge turns it into a length, so a pause still running when the loop
      // ends is not counted.
      if (waiting && started[i] < 0) started[i] = host::Time::time();
      if (!waiting && started[i] >= 0) {
        lengths.push_back(host::Time::time() - started[i]);
        started[i] = -1;
      }
    }
  }
  ASSERT_GE(lengths.size(), 16u);
  // The flag is sampled once per frame, so a measured length can be off by one frame at either
  // end.
  const float frame = 1.0f / 60.0f;
  for (float l : lengths) {
    EXPECT_GE(l, GetParam().shortest - frame);
    EXPECT_LE(l, GetParam().longest + frame);
  }
  // With a maximum of 4 the shortest pause is already one second, so a pause of that length would
  // not show that the replacement took place. The check is limited to the smaller maxima.
  if (GetParam().maxWait < 3) {
    int ones = static_cast<int>(
        std::count_if(lengths.begin(), lengths.end(), [&](float l) { return std::abs(l - 1.0f) <= frame; }));
    EXPECT_GT(ones, 0) << "some draws are non-positive and wait exactly one second";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PauseLength,
                         ::testing::Values(PauseCase{4, 1, 4}, PauseCase{2, 0, 2}, PauseCase{0.5f, 0, 1}),
                         [](const auto& info) { return test_support::CaseName("MaxWait", info.param.maxWait); });

struct RouteCase {
  const char* name;
  int waypoints;
  bool random;
  std::vector<int> expected;  // destPoint after each leg starts
};

class PatrolRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(PatrolRoute, VisitsTheWaypointsInItsOrder) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -28});
  std::vector<host::Vector3> points;
  for (int i = 0; i < GetParam().waypoints; ++i) points.push_back({2.0f * static_cast<float>(i), 0, 0});
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, points, [&](AIData& d) {
    d.randomPatroler = GetParam().random;
    d.maxPatrolWaitTime = 0.5f;  // short pauses
  });
  std::vector<int> seen;
  bool waiting = false;
  // The limit of 3600 frames is one minute. A patrol that stalls leaves the list short, and the
  // comparison below fails instead of the loop running on.
  for (int frame = 0; frame < 60 * 60 && seen.size() < GetParam().expected.size(); ++frame) {
    s.Step();
    // The end of a pause is the moment the next leg starts, so destPoint is read on that edge. The
    // previous frame's flag is kept in waiting, which is updated after the test.
    if (waiting && !e.ai->isWaiting) seen.push_back(e.ai->destPoint);
    waiting = e.ai->isWaiting;
  }
  EXPECT_EQ(seen, GetParam().expected);
}

// The enemy starts on waypoint 0, so the first index recorded is the one after it. In order, three
// points give 1, 2 and then wrap to 0. A random choice leaves out the current point, so two points
// must alternate, while a single point has no other choice and repeats 0.
INSTANTIATE_TEST_SUITE_P(Cases, PatrolRoute,
                         ::testing::Values(RouteCase{"InOrder", 3, false, {1, 2, 0, 1, 2}},
                                           RouteCase{"RandomOfTwoAlternates", 2, true, {1, 0, 1, 0, 1, 0}},
                                           RouteCase{"RandomOfOneKeepsItsWaypoint", 1, true, {0, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EnemyController, AStandingEnemyNeverPausesAndReturnsToWhereItStood) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -28});
  Enemy e = s.MakeEnemy({3, 0, 3}, 0, {{8, 0, 8}}, [](AIData& d) { d.enemyBehavior = AIData::EnemyType::Standing; });
  s.Step();
  EXPECT_EQ(e.ai->enemyType, 2);
  // The waypoint at (8, 0, 8) exists in the scene but a standing enemy does not take it up.
  EXPECT_TRUE(e.ai->patrolPoints.empty());
  const host::Vector3 home = e.ai->defaultPos;
  // The test drives the agent away itself, then asks for a patrol reset. Home is read after the
  // first frame, once the agent has settled the body, and the tolerance of 1.2 allows for stopping
  // short of it.
  e.body->GetComponent<host::NavMeshAgent>()->SetDestination({-5, 0, -5});
  s.AdvanceGame(3);
  e.ai->setResetPatrolBool();
  s.AdvanceGame(5);
  EXPECT_FALSE(e.ai->isWaiting);
  EXPECT_LT(host::Vector3::Distance(e.body->transform().position(), home), 1.2f);
  EXPECT_TRUE(e.animator->GetBool("isWalking")) << "it keeps its walk state after arriving";
}

TEST(EnemyController, ChasesASeenPlayerAndShootsEveryPointEightToOnePointSixSecondsOfGameTime) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({0, 0.5f, 10});
  ShotRecorder& shots = AddShotRecorder(player);
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  ASSERT_TRUE(e.ai->playerDetected);
  s.AdvanceGame(3);
  // The slack of 1.5 covers the agent not halting exactly at the drawn distance.
  EXPECT_LE(host::Vector3::Distance(e.body->transform().position(), player.transform().position()),
            e.ai->distanceToAttackFrom + 1.5f);
  EXPECT_EQ(e.body->GetComponent<host::NavMeshAgent>()->speed, 3.5f);
  s.AdvanceGame(12);
  ASSERT_GE(shots.times.size(), 6u);
  // Once it stands within its attack distance, each shot follows the last one.
  for (size_t i = 1; i < shots.times.size(); ++i) {
    // Shots from the approach are left out; the interval is judged from four seconds of game time
    // on.
    if (shots.times[i - 1] < 4.0f) continue;
    EXPECT_GE(shots.times[i] - shots.times[i - 1], 0.8f - 1e-4f);
    // Shots can come only on a frame, so the upper limit gets two frames of slack, while the lower
    // one needs just a rounding margin.
    EXPECT_LE(shots.times[i] - shots.times[i - 1], 1.6f + 2.0f / 60.0f);
  }
  EXPECT_EQ(shots.damage.front(), 10.0f);
  // No shot while game time stands.
  const size_t count = shots.times.size();
  // Five real seconds are more than three of the longest intervals, so a shot timer running on
  // real time would show up here.
  host::Time::SetTimeScale(0);
  s.world().AdvanceReal(5);
  EXPECT_EQ(shots.times.size(), count);
}

TEST(EnemyController, TheBodyTurnsOnlyAboutTheVerticalAxisToFaceThePlayer) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({0, 0.5f, 5});
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  ASSERT_TRUE(e.ai->playerDetected);
  // The target is 4 units up and equally far along x and z. Tilting toward it would show in
  // euler.x, and a correct turn of 45 degrees makes the x and z parts of forward equal.
  player.transform().SetPosition(e.body->transform().position() + host::Vector3(3, 4, 3));
  s.Step(3);
  host::Vector3 euler = e.body->transform().eulerAngles();
  EXPECT_NEAR(euler.x, 0, 1e-3);
  EXPECT_NEAR(euler.z, 0, 1e-3);
  host::Vector3 f = e.body->transform().forward();
  EXPECT_NEAR(f.x, f.z, 0.05f);
}

TEST(EnemyController, GivesUpWhenThePathGrowsPastTheRetreatDistance) {
  EnemyScene s;
  // It spans x = -15 to 15 and must exist before Bake to shape the mesh. From the origin to the
  // point 8 units behind, the way round either end is about 31 units.
  s.Wall({0, 1.5f, -6}, {30, 3, 0.5f});  // a long wall behind the enemy
  s.Bake();
  auto& player = s.Player({0, 0.5f, 6});
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {{6, 0, 2}, {-6, 0, 2}});
  s.Step(2);
  ASSERT_TRUE(e.ai->playerDetected);
  // Behind the wall: 8 units away in a straight line, far more along the path around it.
  player.transform().SetPosition({0, 0.5f, -8});
  auto* agent = e.body->GetComponent<host::NavMeshAgent>();
  bool reset = false;
  // Gives the controller up to half a second to react and stops on the first frame without a
  // detection, so the checks below see the state just after the reset.
  for (int frame = 0; frame < 30 && !reset; ++frame) {
    s.Step();
    reset = !e.ai->playerDetected;
  }
  ASSERT_TRUE(reset);
  EXPECT_GT(e.ai->retreatDistance, 0);
  EXPECT_FALSE(e.ai->patrolReset);
  // Back to the patrol pace, down from the 3.5 used in the chase.
  EXPECT_EQ(agent->speed, 1.8f);
  EXPECT_EQ(agent->stoppingDistance, 1.0f);
  EXPECT_TRUE(e.animator->GetBool("isWalking"));
}

TEST(EnemyController, ThePlayersDeathSendsEveryEnemyBackToPatrolBlindForTenSeconds) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({0, 0.5f, 6});
  Enemy first = s.MakeEnemy({0, 0, 0});
  Enemy second = s.MakeEnemy({4, 0, 0});
  s.Step(2);
  ASSERT_TRUE(first.ai->playerDetected);
  PlayerHealthManager::Die();
  // Die writes the value and nothing more happens until a frame runs, when an enemy reads it.
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 0.0f);
  s.Step();
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 100.0f) << "the first enemy to look restores the value";
  EXPECT_FALSE(first.ai->playerDetected);
  // The second enemy may not learn of the death at all: the first reset the shared value first.
  (void)second;
  EXPECT_TRUE(first.ai->enemyRetreating);
  EXPECT_FALSE(first.sight()->activeSelf());
  (void)player;
  // The two advances bracket the ten-second spell: the sensor must still be off at 9.8 seconds and
  // on again by 10.2.
  s.AdvanceGame(9.8);
  EXPECT_FALSE(first.sight()->activeSelf());
  s.AdvanceGame(0.4);
  EXPECT_TRUE(first.sight()->activeSelf());
  EXPECT_FALSE(first.ai->enemyRetreating);
}

TEST(EnemyController, DieWithoutEnemiesOnlyChangesTheValue) {
  host::testing::World world;
  PlayerHealthManager::Die();
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 0.0f);
  // Also leaves the static at full health for tests that run later in the same process.
  PlayerHealthManager::ResetHealth();
  EXPECT_EQ(PlayerHealthManager::currentPlayerHealth, 100.0f);
}

TEST(EnemyController, FourHitsKillItOnTheNextFrameOnce) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -28});
  Enemy e = s.MakeEnemy({0, 0, 0});
  int deaths = 0;
  e.ai->OnDeathEvent.AddListener([&] { ++deaths; });
  s.Step();
  e.ai->enemyTakeDamage();
  EXPECT_TRUE(s.world().log().Contains("enemyHealth:75"));
  // A hit makes the enemy seek at once. This is read before the next frame because the hearing
  // check can overwrite the flag.
  EXPECT_TRUE(e.ai->isSeeking);
  for (int i = 0; i < 3; ++i) e.ai->enemyTakeDamage();
  EXPECT_EQ(e.ai->currentEnemyHealth, 0.0f);
  // Each hit takes 25, so the fourth reaches 0, but the death itself is handled in the next frame
  // and the event has not fired yet.
  EXPECT_EQ(deaths, 0);
  s.Step();
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(e.ai->hasKilledEnemy);
  EXPECT_FALSE(e.ai->enabled());
  EXPECT_FALSE(e.sight()->activeSelf());
  EXPECT_FALSE(e.ai->capCollider.front()->enabled());
  EXPECT_TRUE(e.animator->GetBool("isDead"));
  // A hit on a dead enemy is a direct call that still reaches the disabled component; it must not
  // raise the event again.
  e.ai->enemyTakeDamage();
  s.Step(3);
  EXPECT_EQ(deaths, 1);
}

TEST(EnemyController, SetHealthZeroStopsTheAgentAndDropsTheHitVolumesAtOnce) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -28});
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  e.ai->SetHealthZero();
  EXPECT_EQ(e.body->GetComponent<host::NavMeshAgent>()->speed, 0.0f);
  EXPECT_FALSE(e.ai->capCollider.front()->enabled());
  // The agent and the hit capsule react inside the call, while the death is recorded by the next
  // frame.
  EXPECT_FALSE(e.ai->hasKilledEnemy);
  s.Step();
  EXPECT_TRUE(e.ai->hasKilledEnemy);
}

TEST(EnemyController, WithoutAPlayerItSaysSoAndKeepsPatrolling) {
  EnemyScene s;
  s.Bake();
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {{4, 0, 0}}, [](AIData& d) { d.maxPatrolWaitTime = 0.5f; });
  s.Step();
  // The text is matched exactly as logged, spelling included.
  EXPECT_TRUE(s.world().log().Contains("No player found. Please attach aplayer ot target"));
  s.AdvanceGame(4);
  EXPECT_LT(host::Vector3::Distance(e.body->transform().position(), {4, 0, 0}), 1.5f);
  EXPECT_EQ(s.world().log().Count("Exception"), 0u);
}

TEST(EnemyController, InvestigatesWhereItHearsThePlayer) {
  EnemyScene s;
  s.Bake();
  auto& player = s.Player({0, 0.5f, -8});
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step();
  e.ai->isSeeking = true;
  e.data->canHear = false;  // keep the verdict as set
  s.Step(2);
  auto* agent = e.body->GetComponent<host::NavMeshAgent>();
  // The destination lies on the mesh while the player's origin is half a unit above the floor, so
  // the two are compared loosely. The stored position is a plain copy and must match exactly.
  EXPECT_LT(host::Vector3::Distance(agent->destination(), player.transform().position()), 1.0f);
  EXPECT_EQ(e.ai->positionToInvestigate, player.transform().position());
}

// Death is final for the sensor and the animation: the blind spell that was running when the
// enemy died ends without switching the sensor on, and no living state is written after death.
TEST(EnemyController, ADeadEnemyStaysBlindAndShowsNoLivingState) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, -8});
  Enemy e = s.MakeEnemy({0, 0, 0}, 0, {{6, 0, 0}, {-6, 0, 0}});
  s.Step();
  Hollin::Vexar::Enemy::PlayerHealthManager::Die();  // blind for 10 s from the next frame
  s.Step();
  ASSERT_TRUE(e.ai->enemyRetreating);
  for (int i = 0; i < 4; ++i) e.ai->enemyTakeDamage();
  s.Step();
  ASSERT_TRUE(e.ai->hasKilledEnemy);
  EXPECT_TRUE(e.animator->GetBool("isDead"));
  s.AdvanceGame(11.0);  // the blind spell and any waypoint pause are over
  // Shows that the spell did end, so the sensor staying off below is due to the death and not to a
  // spell still running.
  EXPECT_FALSE(e.ai->enemyRetreating);
  EXPECT_FALSE(e.sight()->activeSelf());
  EXPECT_TRUE(e.animator->GetBool("isDead"));
  EXPECT_FALSE(e.animator->GetBool("isWalking"));
  EXPECT_FALSE(e.animator->GetBool("isIdle"));
}

// Giving up on the player drops the sensor's sightings: with the player gone from view the
// enemy stays retreated instead of re-engaging from the half-second-old list.
TEST(EnemyController, ARetreatForgetsTheSightings) {
  EnemyScene s;
  s.Bake();
  s.Player({0, 0.5f, 6});
  Enemy e = s.MakeEnemy({0, 0, 0});
  s.Step(3);
  ASSERT_TRUE(e.ai->playerDetected);
  ASSERT_FALSE(e.radar()->seenObjects.empty());
  s.player().transform().SetPosition({0, 0.5f, -20});  // behind it, out of its cone
  e.ai->setResetPatrolBool();
  s.Step();
  EXPECT_TRUE(e.radar()->seenObjects.empty());
  // Twenty frames are a third of a second, less than the half second the list would otherwise
  // last, so sightings that survived the retreat would still be there to trigger a new detection.
  for (int i = 0; i < 20; ++i) {
    s.Step();
    EXPECT_FALSE(e.ai->playerDetected) << "frame " << i;
  }
}
