// The character screen: first visit, browsing with wrap-around, buying, ten unlock videos,
// rewards that arrive after browsing, selection, and bad scene-authored lists.
#include "game/frontend/avatar_selection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/ads_manager.h"
#include "game/register_types.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/ui/text.h"
#include "support/case_name.h"
#include "support/world.h"

using host::PlayerPrefs;

namespace {

// Drives the character screen through its buttons and the ad reward event, then reads the result
// from the scene objects, the labels and the stored preferences. The fixture wires a complete
// screen on an inactive object, and Open picks the starting character, activates the screen and
// runs one frame. Ownership and the remaining video count are stored under keys that begin with
// the character object's name, such as "NovaOwned", so values written before Open act as an
// earlier visit. Rewards come through the class-wide AdsManager::RewardUnlock, which outlives a
// single screen, so several cases count its subscriptions.
struct Screen {
  host::testing::World world;
  std::vector<host::GameObject*> riders, panels;
  host::GameObject& lockSign = world.Create("LockSign");
  host::GameObject& unlockBtn = world.Create("UnlockBtn");
  host::GameObject& buyBtn = world.Create("BuyBtn");
  host::GameObject& selectBtn = world.Create("SelectBtn");
  host::GameObject& avatarPrice = world.Create("AvatarPrice");
  host::GameObject& outOfCash = world.Create("OutOfCash");
  host::Text& cash = *world.Create("Cash").AddComponent<host::Text>();
  host::Text& price = *world.Create("Price").AddComponent<host::Text>();
  host::Text& counter = *world.Create("Counter").AddComponent<host::Text>();
  AvatarSelection* s = nullptr;

  // Names and prices are separate lists, so a case can author fewer prices than characters. The
  // defaults make Rex free, Nova 500 and Kai 800, and the later cases rely on these numbers.
  explicit Screen(std::vector<std::string> names = {"Rex", "Nova", "Kai"}, std::vector<int> prices = {0, 500, 800}) {
    RegisterGameTypes();
    host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_TEST_DIR) + "/fixtures/frontend");
    host::SceneService::Get().ReloadBuildList();
    outOfCash.SetActive(false);
    auto& go = world.Create("CharacterScreen");
    // The object stays inactive until Open, so the screen is not enabled before its lists and
    // labels are filled in below.
    go.SetActive(false);
    s = go.AddComponent<AvatarSelection>();
    for (auto& n : names) {
      riders.push_back(&world.Create(n));
      panels.push_back(&world.Create(n + "Detail"));
      s->rider.push_back(*riders.back());
      s->playerDetailTxt.push_back(*panels.back());
    }
    s->playerPrice = std::move(prices);
    s->currency = cash;
    s->priceTxt = price;
    s->unlockCounterTxt = counter;
    s->lockSign = lockSign;
    s->unlockBtn = unlockBtn;
    s->buyBtn = buyBtn;
    s->selectBtn = selectBtn;
    s->avatarPrice = avatarPrice;
    s->outOfCash = outOfCash;
  }
  // The index has to be set before activation, because the character it names is the one given to
  // the player on a first visit.
  void Open(int first = 0) {
    s->playerIndex = first;
    s->gameObject().SetActive(true);
    world.Step();
  }
  // Returns the index of the one active rider, or -1 when none is active. It also fails the
  // calling test when a rider and its panel differ or when two riders are active, so calling it is
  // a check in itself.
  int Shown() const {
    int shown = -1;
    for (size_t i = 0; i < riders.size(); ++i) {
      EXPECT_EQ(riders[i]->activeSelf(), panels[i]->activeSelf()) << "panel " << i;
      if (riders[i]->activeSelf()) {
        EXPECT_EQ(shown, -1) << "two characters shown";
        shown = static_cast<int>(i);
      }
    }
    return shown;
  }
  void ExpectOwnedDisplay() const {
    EXPECT_TRUE(selectBtn.activeSelf());
    EXPECT_FALSE(unlockBtn.activeSelf());
    EXPECT_FALSE(lockSign.activeSelf());
    EXPECT_FALSE(buyBtn.activeSelf());
    EXPECT_FALSE(avatarPrice.activeSelf());
  }
  void ExpectLockedDisplay(const std::string& priceText, const std::string& counterText) const {
    EXPECT_FALSE(selectBtn.activeSelf());
    EXPECT_TRUE(unlockBtn.activeSelf());
    EXPECT_TRUE(lockSign.activeSelf());
    EXPECT_TRUE(buyBtn.activeSelf());
    EXPECT_TRUE(avatarPrice.activeSelf());
    EXPECT_EQ(price.text, priceText);
    EXPECT_EQ(counter.text, counterText);
  }
};

}  // namespace

TEST(AvatarSelection, FirstVisitOwnsTheFirstCharacterAndSetsItsCounter) {
  Screen sc;
  sc.Open();
  EXPECT_EQ(sc.Shown(), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("RexOwned"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("RexPlayerUnlockCounter"), 10);
  EXPECT_TRUE(sc.world.Logged("Rider Name: Rex"));
  // Opening writes keys for the character on display alone; Nova gets a counter only once she is
  // browsed to.
  EXPECT_FALSE(PlayerPrefs::HasKey("NovaOwned"));
  sc.ExpectOwnedDisplay();
  EXPECT_EQ(sc.cash.text, "0");

  sc.s->RightKey();
  EXPECT_EQ(sc.Shown(), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), 10);
  EXPECT_EQ(PlayerPrefs::GetInt("NovaOwned"), 0);
  EXPECT_TRUE(sc.world.Logged("Rider Name: Nova"));
  sc.ExpectLockedDisplay("500", "10");
}

TEST(AvatarSelection, TheAuthoredIndexIsTheCharacterOwnedFirst) {
  Screen sc;
  sc.Open(2);
  EXPECT_EQ(sc.Shown(), 2);
  EXPECT_EQ(PlayerPrefs::GetInt("KaiOwned"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("RexOwned"), 0);
}

// The "Rider Name" line is logged when a counter is reset to 10. Nova's stored 4 is kept, so her
// name must not appear, while Rex starts without a counter and is logged once.
TEST(AvatarSelection, ACounterFoundAtZeroIsResetOnlyOnce) {
  Screen sc;
  PlayerPrefs::SetInt("NovaPlayerUnlockCounter", 4);
  sc.Open();
  sc.s->RightKey();
  EXPECT_EQ(sc.counter.text, "4");
  EXPECT_FALSE(sc.world.Logged("Rider Name: Nova"));
  sc.s->OnLeftKey();
  sc.s->RightKey();
  // Rex is shown a second time here, but the counter is already 10 from the first showing, so no
  // second line is added.
  EXPECT_EQ(sc.world.log().Count("Rider Name: Rex"), 1u);
}

struct BrowseCase {
  int start;
  // True presses RightKey, false presses OnLeftKey.
  bool right;
  int expected;
};

class AvatarBrowsing : public ::testing::TestWithParam<BrowseCase> {};

TEST_P(AvatarBrowsing, MovesOneCharacterAndWraps) {
  Screen sc;
  sc.Open(GetParam().start);
  GetParam().right ? sc.s->RightKey() : sc.s->OnLeftKey();
  EXPECT_EQ(sc.s->playerIndex, GetParam().expected);
  EXPECT_EQ(sc.Shown(), GetParam().expected);
}

// With three characters the two wrapping moves are 0 to the left, giving 2, and 2 to the right,
// giving 0. The others are plain steps of one.
INSTANTIATE_TEST_SUITE_P(Cases, AvatarBrowsing,
                         ::testing::Values(BrowseCase{0, false, 2}, BrowseCase{2, true, 0}, BrowseCase{0, true, 1},
                                           BrowseCase{2, false, 1}, BrowseCase{1, true, 2}),
                         [](const auto& info) {
                           return test_support::CaseName("From", info.param.start, info.param.right ? "Right" : "Left");
                         });

// With one character both neighbours of index 0 wrap back to 0, and the rider must end up active
// rather than be switched off as the one being left.
TEST(AvatarSelection, SingleCharacterBrowsesToItself) {
  Screen sc({"Solo"}, {0});
  sc.Open();
  sc.s->OnLeftKey();
  EXPECT_EQ(sc.Shown(), 0);
  sc.s->RightKey();
  EXPECT_EQ(sc.Shown(), 0);
}

struct BuyCase {
  int balance;
  bool bought;
  // Balance expected after the attempt; it equals the starting balance when the purchase is
  // refused.
  int left;
};

class AvatarBuying : public ::testing::TestWithParam<BuyCase> {};

TEST_P(AvatarBuying, BuysOnlyWithEnoughCash) {
  Screen sc;
  PlayerPrefs::SetInt("Currency", GetParam().balance);
  sc.Open();
  sc.s->RightKey();  // Nova, 500
  sc.s->BuyPlayer();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), GetParam().left);
  EXPECT_EQ(PlayerPrefs::GetInt("NovaOwned"), GetParam().bought ? 1 : 0);
  // The notice must appear on a refusal and stay hidden on a purchase, so it is the exact opposite
  // of bought.
  EXPECT_EQ(sc.outOfCash.activeSelf(), !GetParam().bought);
  if (GetParam().bought)
    sc.ExpectOwnedDisplay();
  else
    sc.ExpectLockedDisplay("500", "10");
  // The stored balance changes at once, but the cash label is checked only after a frame has run.
  sc.world.Step();
  EXPECT_EQ(sc.cash.text, std::to_string(GetParam().left));
}

// The price is 500, so 500 is just enough and leaves 0, while 499 is one short and stays
// untouched. The largest int checks the subtraction at the top of the range: 2147483647 - 500 =
// 2147483147.
INSTANTIATE_TEST_SUITE_P(Cases, AvatarBuying,
                         ::testing::Values(BuyCase{500, true, 0}, BuyCase{499, false, 499}, BuyCase{0, false, 0},
                                           BuyCase{2147483647, true, 2147483147}),
                         [](const auto& info) { return test_support::CaseName("Balance", info.param.balance); });

TEST(AvatarSelection, AnOwnedCharacterIsNotPaidForAgain) {
  Screen sc;
  PlayerPrefs::SetInt("Currency", 700);
  sc.Open();
  sc.s->BuyPlayer();  // Rex is owned from the first visit
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 700);
  EXPECT_FALSE(sc.outOfCash.activeSelf());
}

// The counter starts at 10, so nine rewards bring it to 1 with Nova still locked, and the tenth
// makes her owned. The label, the component's field and the stored value have to agree after each
// of the nine.
TEST(AvatarSelection, TenUnlockRewardsCountDownThenOwn) {
  Screen sc;
  sc.Open();
  sc.s->RightKey();
  for (int expected = 9; expected >= 1; --expected) {
    AdsManager::RewardUnlock.Raise();
    EXPECT_EQ(sc.counter.text, std::to_string(expected));
    EXPECT_EQ(sc.s->unlockCounter, expected);
    EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), expected);
    EXPECT_EQ(PlayerPrefs::GetInt("NovaOwned"), 0) << "after " << 10 - expected << " rewards";
  }
  AdsManager::RewardUnlock.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("NovaOwned"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), 1);  // stays at 1
  sc.ExpectOwnedDisplay();
}

TEST(AvatarSelection, ARewardCountsForTheCharacterShownWhenItArrives) {
  Screen sc;
  sc.Open();
  sc.s->RightKey();
  // This world has no ad manager, so the request can only report an error; the raise below plays
  // the part of the finished video.
  sc.s->WatchUnlockVideoAd();  // asked while Nova was shown
  sc.s->RightKey();            // the player browses on to Kai
  AdsManager::RewardUnlock.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("KaiPlayerUnlockCounter"), 9);
  EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), 10);
}

TEST(AvatarSelection, HiddenScreenTakesNoRewardsAndAShownOneTakesThemAgain) {
  Screen sc;
  sc.Open();
  sc.s->RightKey();
  sc.s->gameObject().SetActive(false);
  AdsManager::RewardUnlock.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), 10);
  // Activating the object is enough to subscribe again, with no frame in between, and Nova is
  // still the character on display.
  sc.s->gameObject().SetActive(true);
  AdsManager::RewardUnlock.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("NovaPlayerUnlockCounter"), 9);
  EXPECT_EQ(AdsManager::RewardUnlock.count(), 1u);  // one subscription, not two
}

TEST(AvatarSelection, ADestroyedScreenLeavesTheEventAlone) {
  Screen sc;
  sc.Open();
  host::Destroy(sc.s->gameObject());
  // Destruction takes effect during the step, so the subscriptions are counted after it.
  sc.world.Step();
  EXPECT_EQ(AdsManager::RewardUnlock.count(), 0u);
  AdsManager::RewardUnlock.Raise();  // nothing left to call
}

TEST(AvatarSelection, SelectPlayerStoresAnOwnedCharacterForTheMissionAndLoads) {
  Screen sc;
  PlayerPrefs::SetInt("Currency", 1000);
  sc.Open();
  sc.s->OnLeftKey();  // Kai, locked
  // The scene is loaded even though Kai is locked; only the stored choice is withheld. The balance
  // of 1000 would cover his 800, but selecting does not buy.
  sc.s->SelectPlayer("Other");
  EXPECT_FALSE(PlayerPrefs::HasKey("SelectedPlayerCarIndex"));
  sc.world.Step();
  EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Other");
}

// Left from index 0 wraps to 2, and 1000 covers Kai's 800. Once he is owned, selecting writes his
// index.
TEST(AvatarSelection, SelectPlayerWritesTheIndexOfABoughtCharacter) {
  Screen sc;
  PlayerPrefs::SetInt("Currency", 1000);
  sc.Open();
  sc.s->OnLeftKey();
  sc.s->BuyPlayer();
  sc.s->SelectPlayer("Other");
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedPlayerCarIndex"), 2);
}

TEST(AvatarSelection, AShortPriceListIsAnErrorAndNothingIsPaid) {
  Screen sc({"Rex", "Nova", "Kai"}, {0, 500});
  PlayerPrefs::SetInt("Currency", 5000);
  sc.Open();
  sc.s->OnLeftKey();  // Kai has no price
  // The missing price is reported as soon as the character is displayed, and BuyPlayer below
  // reports it again with its own message.
  EXPECT_TRUE(
      sc.world.log().Contains(host::LogLevel::Error, "CharacterScreen: AvatarSelection has no price for character 2"));
  sc.s->BuyPlayer();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 5000);
  EXPECT_EQ(PlayerPrefs::GetInt("KaiOwned"), 0);
  EXPECT_TRUE(
      sc.world.log().Contains(host::LogLevel::Error, "no valid price for character 2 ('Kai'); nothing is bought"));
}

// A plain balance check would let this through, since 50 is more than -300, and paying would then
// raise the balance to 350.
TEST(AvatarSelection, ANegativePriceIsAnErrorAndNothingIsPaid) {
  Screen sc({"Rex", "Nova"}, {0, -300});
  PlayerPrefs::SetInt("Currency", 50);
  sc.Open();
  sc.s->RightKey();
  sc.s->BuyPlayer();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 50);
  EXPECT_EQ(PlayerPrefs::GetInt("NovaOwned"), 0);
}

TEST(AvatarSelection, AnIndexOutsideTheCharactersIsReportedAndTouchesNothing) {
  Screen sc;
  PlayerPrefs::SetInt("Currency", 5000);
  sc.Open(5);
  EXPECT_TRUE(
      sc.world.log().Contains(host::LogLevel::Error, "playerIndex 5 is outside 'rider', which holds 3 characters"));
  sc.s->BuyPlayer();
  AdsManager::RewardUnlock.Raise();
  EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 5000);
  EXPECT_FALSE(PlayerPrefs::HasKey("RexOwned"));
  // 5 + 1 lies beyond the last index, 2, so the move lands on 0.
  sc.s->RightKey();  // browsing brings it back into the list
  EXPECT_EQ(sc.Shown(), 0);
}

TEST(AvatarSelection, AShortPanelListIsReportedAndTheCharactersStillShow) {
  Screen sc;
  sc.s->playerDetailTxt.pop_back();
  sc.Open();
  EXPECT_TRUE(sc.world.log().Contains(host::LogLevel::Error, "'playerDetailTxt' holds 2 panels for 3 characters"));
  // The fixture's own panel list still has three entries while the screen knows only two, so the
  // riders are checked directly instead of through Shown().
  sc.s->OnLeftKey();
  EXPECT_TRUE(sc.riders[2]->activeSelf());
  EXPECT_FALSE(sc.riders[0]->activeSelf());
}

TEST(AvatarSelection, AFaultInOneScreenDoesNotStopTheRewardForOthers) {
  Screen sc;
  sc.Open();
  sc.s->RightKey();
  sc.s->unlockCounterTxt = nullptr;  // the label goes missing
  int others = 0;
  // This entry is added after the screen's own, so it runs only if the raise carries on past the
  // faulting handler.
  AdsManager::RewardUnlock.Add("other", [&] { ++others; });
  AdsManager::RewardUnlock.Raise();
  EXPECT_EQ(others, 1);
  EXPECT_TRUE(sc.world.log().Contains(host::LogLevel::Error, "GetRewardUnlock"));
  // The entry has no owner object to end it, and its callback refers to a local variable, so it
  // must be removed before the test returns.
  AdsManager::RewardUnlock.Remove("other");
}

TEST(AvatarSelection, WithoutAnAdManagerTheVideoButtonReports) {
  Screen sc;
  sc.Open();
  sc.s->WatchUnlockVideoAd();
  EXPECT_TRUE(sc.world.log().Contains(host::LogLevel::Error, "no ad manager to show the unlock video"));
}

TEST(AvatarSelection, ACopyOfAShownScreenSubscribesOnItsOwn) {
  Screen sc;
  sc.Open();
  // The copy is made from an active screen, so it has to subscribe for itself; the second entry
  // shows that it does not share the original's.
  host::Instantiate(sc.s->gameObject());
  sc.world.Step();
  EXPECT_EQ(AdsManager::RewardUnlock.count(), 2u);
}
