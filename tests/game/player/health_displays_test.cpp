// The health bar, its low-health refill, and the health manager's thresholds and game over.
#include <gtest/gtest.h>

#include "../flow/flow_scene.h"
#include "game/player/health_bar_handler.h"
#include "game/player/health_manager.h"

using flow_test::FlowScene;

namespace {

// Tests share this scene: base members of FlowScene come first, then pc through AddControls(),
// then the bar and overlay objects. Only after these references are bound does the constructor
// body activate p1 and add the manager.
struct Displays : FlowScene {
  PlayerControls& pc;
  host::GameObject& barObject = world.Create("Bar");
  host::Image& bar = *barObject.AddComponent<host::Image>();
  host::GameObject& overlayObject = world.Create("Overlay");
  host::Image& overlay = *overlayObject.AddComponent<host::Image>();
  Displays() : FlowScene(false), pc(AddControls()) {
    p1.SetActive(true);
    AddManager();
  }
  // Wires a HealthManager to the shared bar, overlay and p1. It stays out of the constructor
  // because the HealthBarHandler tests read the same bar, and a second writer there would blur
  // which component set the fill.
  HealthManager& AddManagerDisplay() {
    HealthManager& hm = *world.Create("HealthManager").AddComponent<HealthManager>();
    hm.healthBar = bar;
    hm.bloodSplash = overlay;
    hm.player = p1;
    return hm;
  }
};

TEST(HealthBarHandler, MirrorsHealthAsFill) {
  Displays s;
  s.pc.currentHealth = 0.6f;
  HealthBarHandler& h = *s.barObject.AddComponent<HealthBarHandler>();
  s.world.Step();
  EXPECT_EQ(h.healthBar.get(), &s.bar);
  EXPECT_EQ(h.player.get(), &s.pc);
  EXPECT_FLOAT_EQ(s.bar.fillAmount, 0.6f);
  s.pc.currentHealth = 0.2f;
  s.world.Step();
  EXPECT_FLOAT_EQ(s.bar.fillAmount, 0.2f);
}

TEST(HealthBarHandler, LowHealthSetsHealthAfterOneSecond) {
  Displays s;
  HealthBarHandler& h = *s.barObject.AddComponent<HealthBarHandler>();
  s.world.Step();
  h.LowHealth();  // at full health: lowers it
  s.world.AdvanceGame(0.5);
  h.LowHealth();
  // Two calls are pending here, due at 1.0 s and 1.5 s of game time. This advance reaches 0.95 s,
  // so health is still untouched; the next reaches 1.05 s, when just the first has run.
  s.world.AdvanceGame(0.45);
  EXPECT_EQ(s.pc.currentHealth, 1.0f);
  s.world.AdvanceGame(0.1);
  EXPECT_FLOAT_EQ(s.pc.currentHealth, 0.3f);
  // Dropping to 0.1 between the two calls tells them apart: at 1.55 s a set gives 0.3, while an
  // addition would give 0.4.
  s.pc.currentHealth = 0.1f;
  s.world.AdvanceGame(0.5);  // the second refill sets, it does not add
  EXPECT_FLOAT_EQ(s.pc.currentHealth, 0.3f);
}

TEST(HealthBarHandler, WithoutAPlayerReportsOnce) {
  host::testing::World world;
  host::GameObject& go = world.Create("Bar");
  go.AddComponent<host::Image>();
  go.AddComponent<HealthBarHandler>();
  world.Step(3);
  EXPECT_EQ(world.log().Count("found no active PlayerControls"), 1u);
}

struct ThresholdCase {
  const char* name;
  float health;
  bool useHealth;
  bool red;
  int overlay;  // 1 on, 0 off, -1 left as it was (starts on)
};

class HealthManagerThresholds : public ::testing::TestWithParam<ThresholdCase> {};

TEST_P(HealthManagerThresholds, ColourAndOverlay) {
  const ThresholdCase& c = GetParam();
  Displays s;
  s.AddManagerDisplay();
  // Starting enabled lets one check serve all three expectations: 0 demands that the manager
  // switch the overlay off, while 1 and -1 both demand that it is still on.
  s.overlay.SetEnabled(true);
  s.pc.useHealth = c.useHealth;
  s.pc.currentHealth = c.health;
  s.world.Step();
  EXPECT_FLOAT_EQ(s.bar.fillAmount, c.health);
  EXPECT_EQ(s.bar.color, c.red ? host::Color(1, 0, 0, 1) : host::Color(1, 1, 1, 1));
  EXPECT_EQ(s.overlay.enabled(), c.overlay != 0);
}

// Both comparisons are strict, with 0.3 for the colour and 0.25 for the overlay. From 0.25 up to
// just under 0.3 the bar is therefore red with no overlay.
INSTANTIATE_TEST_SUITE_P(Cases, HealthManagerThresholds,
                         ::testing::Values(ThresholdCase{"Full", 1.0f, false, false, 0},
                                           ThresholdCase{"ExactlyPointThreeIsWhite", 0.3f, false, false, 0},
                                           ThresholdCase{"JustBelowPointThreeIsRed", 0.29f, false, true, 0},
                                           ThresholdCase{"ExactlyQuarterOverlayOff", 0.25f, false, true, 0},
                                           ThresholdCase{"JustBelowQuarterOverlayOn", 0.249f, false, true, 1},
                                           ThresholdCase{"UseHealthLeavesTheOverlay", 1.0f, true, false, -1}),
                         [](const auto& info) { return info.param.name; });

TEST(HealthManager, AtZeroKeepsTheLastBarAndRequestsTheGameOverOnce) {
  Displays s;
  HealthManager& hm = s.AddManagerDisplay();
  // One frame at 0.2 leaves a known fill and the red colour. The frame at zero must not write the
  // bar, so both are still there afterwards.
  s.pc.currentHealth = 0.2f;
  s.world.Step();
  s.pc.currentHealth = 0.0f;
  s.world.Step();
  EXPECT_TRUE(hm.gameOverRequested());
  EXPECT_FLOAT_EQ(s.bar.fillAmount, 0.2f);
  EXPECT_EQ(s.bar.color, host::Color(1, 0, 0, 1));
  EXPECT_FALSE(s.canvas.enabled());
  s.world.AdvanceReal(1.1);
  EXPECT_TRUE(s.over.activeSelf());
  s.gm->PlayerRevive();
  // The first sequence showed its panel within 1.1 s, so four seconds would reveal a repeat.
  s.world.AdvanceReal(4.0);  // not re-armed: no second sequence
  EXPECT_FALSE(s.over.activeSelf());
}

TEST(HealthManager, HitToZeroWithBothDisplaysStartsTwoSequences) {
  Displays s;
  s.AddManagerDisplay();
  s.world.Step();
  // One hit removes far more than 0.0001, so health clamps to zero and PlayerControls asks for the
  // game over itself. HealthManager sees zero on the next frame and asks again; each sequence
  // requests one interstitial.
  s.pc.currentHealth = 0.0001f;
  s.pc.healthDamageRate = 1.0f;
  s.pc.HealthDamage();  // the record's own request
  s.world.Step();       // and the display's
  s.world.AdvanceReal(4.0);
  EXPECT_EQ(flow_test::InterstitialRequests(s.world.log()), 2u);
}

TEST(HealthManager, DoesNothingWhileUnset) {
  Displays s;
  HealthManager& hm = *s.world.Create("HM").AddComponent<HealthManager>();
  hm.healthBar = s.bar;
  // An arbitrary fill that differs from the full health a write would show. With no player or
  // blood splash assigned, the manager must leave it alone.
  s.bar.fillAmount = 0.77f;
  s.world.Step();
  EXPECT_FLOAT_EQ(s.bar.fillAmount, 0.77f);
}

}  // namespace
