// The hint screen: buying at 100, refusing at 99, the coin reward per existing screen, the hint
// of the scene-local level, and bad scene-authored lists.
#include "game/frontend/hint_screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/ads/ads_manager.h"
#include "game/flow/level_manager.h"
#include "game/register_types.h"
#include "host/prefs/player_prefs.h"
#include "host/ui/text.h"
#include "support/world.h"

using host::PlayerPrefs;

namespace {

// Tests the sale of level hints against the stored "Currency" balance. A press on WantHint asks
// the level manager for the current level index, takes 100 and activates the hint object at that
// index, or shows the out-of-cash notice. Coin rewards arrive through the class-wide
// AdsManager::RewardCoins event, and each live screen adds 10 to the balance. The fixture builds
// both a level manager and a screen, then runs a frame, so the cases can press buttons at once.
struct Hints {
  host::testing::World world;
  host::GameObject& notice = world.Create("OutOfCash");
  host::Text& cash = *world.Create("Cash").AddComponent<host::Text>();
  std::vector<host::GameObject*> hintObjects;
  LevelManager* levels = nullptr;
  HintScreen* screen = nullptr;

  // The level index and the number of hints are independent, so a case can ask for a hint beyond
  // the end of the list. The index should stay below 8, the number of levels built here.
  explicit Hints(int levelNum = 0, int hintCount = 3) {
    RegisterGameTypes();
    notice.SetActive(false);
    auto& lm = world.Create("LevelManager");
    // Kept inactive until the player, levels and spawn points are in place, so the manager does
    // not start with empty lists.
    lm.SetActive(false);
    levels = lm.AddComponent<LevelManager>();
    levels->testMode = true;
    levels->levelNum = levelNum;
    levels->player = world.Create("Player");
    for (int i = 0; i < 8; ++i) {
      auto& l = world.Create("Level" + std::to_string(i));
      l.SetActive(false);
      levels->levels.push_back(l);
      levels->playerspawn.push_back(world.Create("Spawn" + std::to_string(i)));
    }
    lm.SetActive(true);
    auto& go = world.Create("HintScreen");
    screen = go.AddComponent<HintScreen>();
    screen->outOfCash = notice;
    screen->currency = cash;
    for (int i = 0; i < hintCount; ++i) {
      hintObjects.push_back(&world.Create("Hint" + std::to_string(i)));
      hintObjects.back()->SetActive(false);
      screen->hints.push_back(*hintObjects.back());
    }
    world.Step();
  }
};

}  // namespace

// Level index 1 must open hint 1 and leave hint 0 hidden. The price uses up the whole balance, so
// the second press is refused and the balance stays at 0 instead of going negative.
TEST(HintScreen, AHundredBuysOneHintAndASecondPressFindsNoCash) {
  Hints h(1);
  PlayerPrefs::SetInt("Currency", 100);
  h.screen->WantHint();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 0);
  EXPECT_TRUE(h.hintObjects[1]->activeSelf());
  EXPECT_FALSE(h.hintObjects[0]->activeSelf());
  EXPECT_FALSE(h.notice.activeSelf());
  h.screen->WantHint();
  EXPECT_TRUE(h.notice.activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 0);
}

TEST(HintScreen, NinetyNineIsRefusedThenACoinRewardMakesItEnough) {
  Hints h;
  PlayerPrefs::SetInt("Currency", 99);
  h.screen->WantHint();
  EXPECT_TRUE(h.notice.activeSelf());
  EXPECT_FALSE(h.hintObjects[0]->activeSelf());
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 99);
  // The reward adds 10, so 99 becomes 109, and the next hint leaves 109 - 100 = 9.
  AdsManager::RewardCoins.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 109);
  h.world.Step();
  EXPECT_EQ(h.cash.text, "109");
  h.screen->WantHint();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 9);
  EXPECT_TRUE(h.hintObjects[0]->activeSelf());
}

// The hint is already showing at the second press, yet 100 is taken each time: 250 - 200 = 50.
TEST(HintScreen, AHintBoughtAgainIsPaidAgain) {
  Hints h;
  PlayerPrefs::SetInt("Currency", 250);
  h.screen->WantHint();
  h.screen->WantHint();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 50);
}

TEST(HintScreen, TheHintIsThatOfTheSceneLocalLevel) {
  Hints h(6, 7);  // the third gameplay scene at level 10 has scene-local index 6
  PlayerPrefs::SetInt("Currency", 100);
  h.screen->WantHint();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(h.hintObjects[static_cast<size_t>(i)]->activeSelf(), i == 6) << i;
}

TEST(HintScreen, CoinRewardSaturatesAtTheLargestBalance) {
  Hints h;
  // Adding 10 here would give 2147483650, three more than an int can hold, so the balance has to
  // stop at the maximum.
  PlayerPrefs::SetInt("Currency", 2147483640);
  AdsManager::RewardCoins.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 2147483647);
}

TEST(HintScreen, OneCoinRewardPaysTenPerExistingScreenAndNoneForDestroyedOnes) {
  Hints h;
  PlayerPrefs::SetInt("Currency", 0);
  // Screens of earlier scene visits are gone; only live ones are paid.
  for (int visit = 0; visit < 3; ++visit) {
    auto& old = h.world.Create("OldHints");
    old.AddComponent<HintScreen>();
    h.world.Step();
    // The object is destroyed and a frame run on each visit, so three subscriptions come and go
    // before the reward is raised.
    host::Destroy(old);
    h.world.Step();
  }
  auto& second = h.world.Create("SecondHints");
  second.AddComponent<HintScreen>();
  h.world.Step();
  AdsManager::RewardCoins.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 20);  // the fixture's screen and the second one
  EXPECT_EQ(AdsManager::RewardCoins.count(), 2u);
}

// The balance of 500 would pay for a hint, so the refusal comes from the list alone: index 4 is
// past the three entries. The cash notice must stay hidden, since money is not the problem.
TEST(HintScreen, AMissingHintEntryIsAnErrorAndNothingIsTaken) {
  Hints h(4, 3);
  PlayerPrefs::SetInt("Currency", 500);
  h.screen->WantHint();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
  EXPECT_FALSE(h.notice.activeSelf());
  EXPECT_TRUE(h.world.log().Contains(host::LogLevel::Error,
                                     "HintScreen: HintScreen has no hint for level index 4; 'hints' holds 3 entries"));
  h.screen->hints[0] = nullptr;
  // The level index is read at the press, so changing it here leads straight to the cleared entry
  // 0.
  h.levels->levelNum = 0;
  h.screen->WantHint();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
  EXPECT_TRUE(h.world.log().Contains(host::LogLevel::Error, "'hints' entry 0 is not set"));
}

TEST(HintScreen, WithoutALevelManagerNothingIsSold) {
  host::testing::World world;
  RegisterGameTypes();
  auto& go = world.Create("Hints");
  auto* screen = go.AddComponent<HintScreen>();
  screen->hints.push_back(world.Create("Hint0"));
  PlayerPrefs::SetInt("Currency", 300);
  world.Step();
  screen->WantHint();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 300);
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "Hints: HintScreen: no level manager"));
}

TEST(HintScreen, WithoutAnAdManagerTheVideoButtonReports) {
  Hints h;
  h.screen->WatchRewardedVideo10Cash();
  EXPECT_TRUE(h.world.log().Contains(host::LogLevel::Error, "no ad manager to show the coins video"));
}
