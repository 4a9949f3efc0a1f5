// The shared enemy health: one value for every manager, a hit flash, the slider and death audio.
#include "game/enemy/enemy_health_manager.h"

#include <gtest/gtest.h>

#include "host/audio/audio_source.h"
#include "host/ui/image.h"
#include "host/ui/slider.h"
#include "support/world.h"

using Hollin::Vexar::HealthAndDamage::EnemyHealthManager;

namespace {

// Owns the world that holds the objects, so the managers returned by Make are valid as long as
// this struct lives.
struct Managers {
  host::testing::World world;
  EnemyHealthManager* Make(const std::string& name, float startingHealth = 100) {
    auto& go = world.Create(name);
    // The object stays inactive until it is complete. Otherwise the manager could wake with its
    // default starting health and before the audio source it picks up as playerAudio exists.
    go.SetActive(false);
    auto* m = go.AddComponent<EnemyHealthManager>();
    m->startingHealth = startingHealth;
    go.AddComponent<host::AudioSource>()->playOnAwake = false;
    go.SetActive(true);
    return m;
  }
};

}  // namespace

TEST(EnemyHealth, OneValueForAllManagersAndEachDiesOnce) {
  Managers s;
  EnemyHealthManager* a = s.Make("A");
  EnemyHealthManager* b = s.Make("B");
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 100.0f);
  a->TakeDamage(25);
  b->TakeDamage(25);
  a->TakeDamage(25);
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 25.0f);
  EXPECT_FALSE(a->isDead || b->isDead);
  b->TakeDamage(25);  // the fourth hit on any of them empties the shared value
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 0.0f);
  EXPECT_TRUE(b->isDead);
  // Death is noted by the manager that takes the hit. A shares the empty value but stays alive
  // until it is hit itself, and that hit takes the value to -25, since nothing stops it at zero.
  EXPECT_FALSE(a->isDead);
  a->TakeDamage(25);
  EXPECT_TRUE(a->isDead);
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, -25.0f);
  // The per-object currentHealth is a copy of the shared value made during the frame.
  s.world.Step();
  EXPECT_EQ(a->currentHealth, -25.0f);
}

TEST(EnemyHealth, TheManagerCreatedLastSetsTheSharedValueAndResetRestoresIt) {
  Managers s;
  s.Make("A", 100);
  // Waking B overwrites both the shared value and the value that ResetHealth returns to: 60 - 50
  // leaves 10, and the reset gives 60, not A's 100.
  EnemyHealthManager* b = s.Make("B", 60);
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 60.0f);
  b->TakeDamage(50);
  EnemyHealthManager::ResetHealth();
  EXPECT_EQ(EnemyHealthManager::currentEnemyHealth, 60.0f);
}

TEST(EnemyHealth, HitShowsTheFlashColourForOneFrameThenFadesTowardClear) {
  Managers s;
  EnemyHealthManager* m = s.Make("A");
  auto& image = *s.world.Create("Flash").AddComponent<host::Image>();
  // Starts clear, so the colour seen after the first frame must come from the manager.
  image.color = host::Color::clear();
  m->damageImage = &image;
  m->TakeDamage(10);
  s.world.Step();
  EXPECT_EQ(image.color, host::Color(1, 0, 0, 0.1f));
  EXPECT_FALSE(m->damaged);
  s.world.Step();
  // One frame moves the colour 5/60, about 0.083, of the way to clear: red goes from 1 to about
  // 0.917 and alpha from 0.1 to about 0.092.
  const float t = 5.0f / 60.0f;  // flashSpeed x frame time
  EXPECT_NEAR(image.color.r, 1 - t, 1e-4);
  EXPECT_NEAR(image.color.a, 0.1f * (1 - t), 1e-5);
}

TEST(EnemyHealth, WithoutADamageImageTheHitStaysPendingAndTheCopyStillHappens) {
  Managers s;
  EnemyHealthManager* m = s.Make("A");
  m->TakeDamage(30);
  s.world.Step();
  s.world.Step();
  // The flag is cleared along with showing the flash, so without an image it stays set over both
  // frames.
  EXPECT_TRUE(m->damaged);
  EXPECT_EQ(m->currentHealth, 70.0f);
  EXPECT_EQ(s.world.log().Count("Exception"), 0u);
}

TEST(EnemyHealth, SliderFollowsTheSharedValue) {
  Managers s;
  EnemyHealthManager* m = s.Make("A");
  auto& slider = *s.world.Create("Bar").AddComponent<host::Slider>();
  // The range is widened first so that 60 fits in it. No frame runs before the check: TakeDamage
  // moves the slider itself.
  slider.SetMaxValue(100);
  m->healthSlider = &slider;
  m->TakeDamage(40);
  EXPECT_FLOAT_EQ(slider.value(), 60);
}

TEST(EnemyHealth, DeathAudioMakesHitsPlayTheSourceAndDeathPlaysTheDeathClip) {
  Managers s;
  EnemyHealthManager* m = s.Make("A", 50);
  auto& clips = s.world.engine();
  (void)clips;
  auto hitClip = host::AudioClip::CreateSilent("hit", 1.0);
  auto deathClip = host::AudioClip::CreateSilent("death", 1.0);
  m->playerAudio->clip = hitClip.get();
  m->TakeDamage(10);
  EXPECT_FALSE(m->playerAudio->isPlaying()) << "without death audio a hit plays nothing";
  // Having a death clip is what enables the hit sound too. Hits play the clip already in the
  // source, and death swaps in the other one. The health goes 50, 40, 30, 0, and exactly 0 counts
  // as dead.
  m->deathAudio = deathClip.get();
  m->TakeDamage(10);
  EXPECT_TRUE(m->playerAudio->isPlaying());
  EXPECT_EQ(m->playerAudio->clip.get(), hitClip.get());
  m->TakeDamage(30);
  EXPECT_TRUE(m->isDead);
  EXPECT_EQ(m->playerAudio->clip.get(), deathClip.get());
}
