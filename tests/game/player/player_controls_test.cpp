// The player's health record: hits, clamps, the blood overlay's timing and the one level fail.
#include <gtest/gtest.h>

#include "../flow/flow_scene.h"
#include "host/core/time.h"
#include "host/physics/box_collider.h"

using flow_test::FlowScene;

namespace {

// The overlay is the Image on the scene's own blood object. The closing Step runs a first frame,
// so the health values a test writes afterwards are not mixed up with start-up work.
struct Hurt : FlowScene {
  PlayerControls& pc;
  host::Image& overlay;
  Hurt() : FlowScene(false), pc(AddControls()), overlay(*blood.GetComponent<host::Image>()) {
    p1.SetActive(true);
    AddManager();
    world.Step();
  }
};

struct HitCase {
  const char* name;
  float health, capacity, rate;
  float expected;
};

class PlayerHit : public ::testing::TestWithParam<HitCase> {};

TEST_P(PlayerHit, RemovesRateTimesThePhysicsStepAndClamps) {
  const HitCase& c = GetParam();
  Hurt s;
  s.pc.currentHealth = c.health;
  s.pc.totalHealthcapacity = c.capacity;
  s.pc.healthDamageRate = c.rate;
  s.pc.HealthDamage();
  EXPECT_NEAR(s.pc.currentHealth, c.expected, 1e-6);
  EXPECT_TRUE(s.overlay.enabled());
  EXPECT_EQ(s.world.log().Count("Trigger Enter"), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayerHit,
                         ::testing::Values(HitCase{"DefaultRateIsTiny", 1.0f, 1.0f, 0.01f, 0.9998f},
                                           HitCase{"ScenesRaiseTheRate", 0.5f, 1.0f, 10.0f, 0.3f},
                                           HitCase{"NeverBelowZero", 0.1f, 1.0f, 50.0f, 0.0f},
                                           HitCase{"ClampedDownToTheCapacity", 3.0f, 1.0f, 0.01f, 1.0f}),
                         [](const auto& info) { return info.param.name; });

TEST(PlayerControls, TheHitThatReachesZeroFailsTheLevelOnce) {
  Hurt s;
  // A hit at rate 1 removes 0.02, so this one crosses zero and clamps there.
  s.pc.currentHealth = 0.001f;
  s.pc.healthDamageRate = 1.0f;
  s.pc.HealthDamage();
  EXPECT_TRUE(s.pc.levelFailRequested());
  EXPECT_FALSE(s.canvas.enabled());  // the game-over sequence began
  // Turning the canvas back on makes it a probe: another fail request would switch it off again.
  s.canvas.SetEnabled(true);
  s.pc.HealthDamage();  // at zero already: logs, clamps, flashes, requests nothing
  EXPECT_TRUE(s.canvas.enabled());
  EXPECT_EQ(s.pc.currentHealth, 0.0f);
  EXPECT_EQ(s.world.log().Count("Trigger Enter"), 2u);
}

TEST(PlayerControls, OverlayFollowsEachHitsHalfSecond) {
  // Each hit schedules its own hide and a later hit does not postpone an earlier one. Hits at 0 s
  // and 0.3 s give hides at 0.5 s and 0.8 s, and the checks fall at 0.45, 0.55, 0.75 and 0.85 s.
  Hurt s;
  s.pc.HealthDamage();
  s.world.AdvanceGame(0.3);
  s.pc.HealthDamage();
  s.world.AdvanceGame(0.15);  // 0.45 s after the first hit
  EXPECT_TRUE(s.overlay.enabled());
  s.world.AdvanceGame(0.1);  // the first Blood() ran
  EXPECT_FALSE(s.overlay.enabled());
  s.world.AdvanceGame(0.2);  // off until the next hit; the second call still pending
  EXPECT_FALSE(s.overlay.enabled());
  EXPECT_TRUE(s.pc.IsInvoking("Blood"));
  s.world.AdvanceGame(0.1);  // the second ran 0.5 s after the second hit
  EXPECT_FALSE(s.pc.IsInvoking("Blood"));
}

TEST(PlayerControls, OverlayWaitsWhileGameTimeIsPaused) {
  Hurt s;
  s.pc.HealthDamage();
  host::Time::SetTimeScale(0);
  // Two real seconds are four times the overlay's delay, yet none of it counts at time scale 0.
  s.world.AdvanceReal(2.0);
  EXPECT_TRUE(s.overlay.enabled());
  host::Time::SetTimeScale(1);
  s.world.AdvanceGame(0.6);
  EXPECT_FALSE(s.overlay.enabled());
}

TEST(PlayerControls, LowHealthKeepsTheOverlayOn) {
  struct Row {
    float health;
    bool on;
  };
  // No hit is made, so the overlay follows the per-frame health check, whose limit lies between
  // 0.26 and 0.27. A new scene for each row keeps overlay state from carrying over.
  for (Row r : {Row{0.26f, true}, Row{0.27f, false}, Row{0.5f, false}}) {
    Hurt s;
    s.pc.currentHealth = r.health;
    s.world.Step();
    EXPECT_EQ(s.overlay.enabled(), r.on) << r.health;
  }
}

TEST(PlayerControls, OnlyCrawlersHurt) {
  Hurt s;
  for (const char* tag : {"Crawler", "Player", "Untagged", "crawler", "Crawler "}) {
    host::GameObject& other = s.world.Create(std::string("Other_") + tag);
    other.SetTag(tag);
    host::BoxCollider& box = *other.AddComponent<host::BoxCollider>();
    // Calling the handler directly needs no physics contact. Only the exact tag counts: a
    // different case or a trailing space is refused, so five calls log one hit.
    s.pc.OnTriggerEnter(box);
  }
  EXPECT_EQ(s.world.log().Count("Trigger Enter"), 1u);
}

TEST(PlayerControls, OnGameOverLogsAfterTwoRealSeconds) {
  Hurt s;
  host::Time::SetTimeScale(0);
  // The argument of 7 does not set the delay. The message comes after two real seconds, between
  // the checks at 1.9 s and 2.1 s, even with game time stopped.
  s.pc.StartCoroutine(s.pc.OnGameOver(7.0f));
  s.world.AdvanceReal(1.9);
  EXPECT_FALSE(s.world.Logged("Game Over"));
  s.world.AdvanceReal(0.2);
  EXPECT_TRUE(s.world.Logged("Game Over"));
}

}  // namespace
