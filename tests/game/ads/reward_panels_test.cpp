// The main menu's reward views: their labels and buttons follow the rewards package, a claim
// pays through the game's integrations exactly once, and double / skip ask for the right
// rewarded ads.
#include <gtest/gtest.h>

#include <memory>

#include "ads_world.h"
#include "game/ads/daily_reward_panel.h"
#include "game/ads/integration_daily_rewards.h"
#include "game/ads/integration_timed_rewards.h"
#include "game/ads/timed_reward_panel.h"
#include "host/ads/daily_rewards.h"
#include "host/ads/timed_rewards.h"
#include "host/prefs/player_prefs.h"

using namespace ads_test;
using host::rewards::DailyRewards;
using host::rewards::ManualWallClock;
using host::rewards::TimedRewards;

namespace {

// PanelsWorld joins the two reward packages, set to a clock moved by hand, with the integrations
// that pay into the Currency preference and the two views that display them. A test opens a view,
// claims or moves the clock, then reads labels, button states and Currency; changes made outside
// the view need a world step before the labels follow. The ad tests also start the manager,
// because Double and Skip pay only once the rewarded ad has been watched.
constexpr int64_t kDay = 86400;
// Starting at noon leaves twelve hours to midnight, which is where the 12:00:00 in the daily
// countdown comes from.
constexpr int64_t kNoon = 1767268800;  // 2026-01-01T12:00:00Z

// Reads the stored balance and not a label, so a payment made twice shows up even when the text
// looks right.
int Currency() { return host::PlayerPrefs::GetInt("Currency"); }

// The package with known rewards on a manual clock, the integrations, and both views with
// their labels and buttons under one panel object.
struct PanelsWorld : AdsWorld {
  // Both packages share this clock. It moves only through Advance: AdvanceReal runs the engine and
  // the ads but leaves reward time where it is.
  std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>(kNoon);
  DailyRewards& daily = DailyRewards::instance();
  TimedRewards& timed = TimedRewards::instance();
  host::GameObject* panel = nullptr;
  DailyRewardPanel* dailyView = nullptr;
  TimedRewardPanel* timedView = nullptr;
  host::Text *day = nullptr, *reward = nullptr, *status = nullptr, *message = nullptr, *countdown = nullptr;
  host::Button *dailyClaim = nullptr, *doubleBtn = nullptr, *skipBtn = nullptr;
  std::vector<host::Button*> claims;
  std::vector<host::Text*> captions;

  PanelsWorld() {
    daily.rewards = {{"Coins", 50}, {"Coins", 75}, {"Gems", 2}};
    daily.SetClock(clock);
    timed.rewards = {{"Coins", 10}, {"Coins", 20}, {"Coins", 30}};
    timed.waitSeconds = 3600;
    timed.SetClock(clock);
    world.Create("DailyRewards").AddComponent<IntegrationDailyRewards>();
    world.Create("TimedRewards").AddComponent<IntegrationTimedRewards>();

    panel = &world.Create("Rewards");
    // Switched off before its children are added, so the views and labels stay inactive until
    // Open, by which time all the fields below are wired.
    panel->SetActive(false);
    day = Label("Day");
    reward = Label("Reward");
    status = Label("Status");
    message = Label("Message");
    countdown = Label("Countdown");
    dailyClaim = world.Create("DailyClaim", panel).AddComponent<host::Button>();
    doubleBtn = world.Create("Double", panel).AddComponent<host::Button>();
    skipBtn = world.Create("Skip", panel).AddComponent<host::Button>();
    dailyView = world.Create("Daily", panel).AddComponent<DailyRewardPanel>();
    dailyView->panel = panel;
    dailyView->dayText = day;
    dailyView->rewardText = reward;
    dailyView->statusText = status;
    dailyView->claimButton = dailyClaim;
    for (int i = 0; i < 4; ++i) {  // one more button than rewards: it is hidden
      host::GameObject& b = world.Create("Claim" + std::to_string(i), panel);
      claims.push_back(b.AddComponent<host::Button>());
      // The view is handed the buttons alone and must find each caption as the Text beneath its
      // button; this list just lets the tests read them.
      captions.push_back(world.Create("Label", &b).AddComponent<host::Text>());
    }
    timedView = world.Create("Timed", panel).AddComponent<TimedRewardPanel>();
    timedView->panel = panel;
    timedView->messageText = message;
    timedView->countdownText = countdown;
    for (auto* b : claims) timedView->claimButtons.push_back(b);
    timedView->doubleButton = doubleBtn;
    timedView->skipButton = skipBtn;
  }
  host::Text* Label(const std::string& name) { return world.Create(name, panel).AddComponent<host::Text>(); }
};

TEST(DailyRewardPanel, LabelsFollowTheStreakAndAClaimPaysOnce) {
  PanelsWorld w;
  w.dailyView->Open();
  w.world.Step();
  EXPECT_TRUE(w.panel->activeSelf());
  EXPECT_EQ(w.day->text, "Day 1");
  EXPECT_EQ(w.reward->text, "50 Coins");
  EXPECT_EQ(w.status->text, "Ready to claim!");
  EXPECT_TRUE(w.dailyClaim->interactable());

  EXPECT_TRUE(w.dailyView->Claim());
  EXPECT_EQ(Currency(), 50);
  EXPECT_TRUE(w.world.Logged("Coins"));
  EXPECT_FALSE(w.dailyView->Claim()) << "one claim per day";
  w.world.Step();
  EXPECT_EQ(Currency(), 50);
  EXPECT_EQ(w.day->text, "Day 1") << "the day just claimed stays shown";
  EXPECT_EQ(w.status->text, "Claimed. Next reward in 12:00:00");
  EXPECT_FALSE(w.dailyClaim->interactable());
  // 3661 s is 1 h 1 min 1 s, and 12:00:00 less that is 10:58:59.
  w.clock->Advance(3661);
  w.world.Step();
  EXPECT_EQ(w.status->text, "Claimed. Next reward in 10:58:59");

  // The next calendar day opens day 2.
  w.clock->Advance(kDay);
  // The clock now reads 13:01:01 on the following day. A claim depends on the date and not on 24
  // hours having passed.
  w.world.Step();
  EXPECT_EQ(w.day->text, "Day 2");
  EXPECT_EQ(w.reward->text, "75 Coins");
  EXPECT_EQ(w.status->text, "Ready to claim!");
  EXPECT_TRUE(w.dailyClaim->interactable());
  EXPECT_TRUE(w.dailyView->Claim());
  // Day 1 paid 50 and day 2 adds 75.
  EXPECT_EQ(Currency(), 125);

  w.dailyView->Close();
  EXPECT_FALSE(w.panel->activeSelf());
}

TEST(DailyRewardPanel, ClosedPanelStillShowsTheRightStateWhenReopened) {
  PanelsWorld w;
  w.dailyView->Open();
  w.world.Step();
  w.dailyView->Close();
  EXPECT_TRUE(w.daily.ClaimPrize()) << "claimed elsewhere while the panel was closed";
  // No step follows, so Open itself has to refresh the labels; otherwise they would still say the
  // reward is ready.
  w.dailyView->Open();
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix and leaves the remaining time open.
  EXPECT_EQ(w.status->text.rfind("Claimed.", 0), 0u) << w.status->text;
  EXPECT_FALSE(w.dailyClaim->interactable());
  EXPECT_EQ(Currency(), 50);
}

TEST(TimedRewardPanel, LabelsAndButtonsFollowThePackagePanel) {
  PanelsWorld w;
  EXPECT_FALSE(w.timed.panel().visible);
  w.timedView->Open();
  w.world.Step();
  EXPECT_TRUE(w.timed.panel().visible) << "the package panel is shown with the view";
  EXPECT_EQ(w.message->text, "Pick a reward!");
  EXPECT_EQ(w.countdown->text, "Ready!");
  EXPECT_EQ(w.captions[0]->text, "10 Coins");
  EXPECT_EQ(w.captions[2]->text, "30 Coins");
  EXPECT_FALSE(w.claims[3]->gameObject().activeSelf()) << "no fourth reward to claim";
  EXPECT_TRUE(w.claims[1]->interactable());
  EXPECT_FALSE(w.doubleBtn->interactable());
  EXPECT_FALSE(w.skipBtn->interactable());

  // Rewards are counted from zero, so 1 is the 20 Coins entry. The checks that follow come without
  // a step: Claim must update the message, countdown and buttons before it returns.
  EXPECT_TRUE(w.timedView->Claim(1));
  EXPECT_EQ(Currency(), 20);
  EXPECT_EQ(w.message->text, "You got 20 Coins!");
  EXPECT_EQ(w.countdown->text, "Next reward in 01:00:00");
  EXPECT_FALSE(w.claims[0]->interactable());
  EXPECT_TRUE(w.doubleBtn->interactable());
  EXPECT_TRUE(w.skipBtn->interactable());
  // Three refusals in a row: a claim during the wait, a click on a disabled button, and an index
  // beyond the rewards, which is also logged. None may change the balance of 20.
  EXPECT_FALSE(w.timedView->Claim(0)) << "waiting";
  EXPECT_FALSE(w.claims[0]->Click());
  EXPECT_FALSE(w.timedView->Claim(7));
  EXPECT_TRUE(w.world.Logged("no timed reward 7"));
  w.world.Step();
  EXPECT_EQ(Currency(), 20);

  // The package refreshes its panel at the end of a frame, so the view shows it a frame later.
  w.clock->Advance(3599);
  w.world.Step(2);
  EXPECT_EQ(w.countdown->text, "Next reward in 00:00:01");
  // The wait is 3600 s and ends exactly on that second: at 3599 one second was still shown, at
  // 3600 the claim is open.
  w.clock->Advance(1);
  w.world.Step(2);
  EXPECT_EQ(w.countdown->text, "Ready!");
  EXPECT_TRUE(w.claims[0]->interactable());
  EXPECT_FALSE(w.skipBtn->interactable());

  w.timedView->Close();
  w.world.Step();
  EXPECT_FALSE(w.timed.panel().visible);
  EXPECT_FALSE(w.timed.panel().PressClaim(0)) << "a closed panel claims nothing";
}

TEST(TimedRewardPanel, DoubleRequestsTheDoubleCashAdAndPaysOnce) {
  PanelsWorld w;
  w.Fill(Network::Mobile, AdKind::Rewarded, true);
  w.Outcome(Network::Mobile, AdKind::Rewarded, ViewerOutcome::Finish);
  AdsManager& a = w.Start();
  w.timedView->Open();
  w.world.Step();
  EXPECT_FALSE(w.timedView->Double()) << "nothing claimed to double yet";
  ASSERT_TRUE(w.timedView->Claim(0));
  EXPECT_EQ(Currency(), 10);
  // Double only asks for the ad here; the balance stays at 10 until the ad has finished, 1 s later
  // in this world.
  EXPECT_TRUE(w.timedView->Double());
  EXPECT_EQ(a.RewardType(), 2);
  w.world.AdvanceReal(2.0);
  w.world.Step();
  // The claim paid 10 and the watched ad adds the same 10 again, while the message gives the total
  // of 20.
  EXPECT_EQ(Currency(), 20) << "the amount before doubling is added once";
  EXPECT_EQ(w.message->text, "You got double 20!");
  EXPECT_FALSE(w.doubleBtn->interactable()) << "one double per claim";
  EXPECT_FALSE(w.timedView->Double());
  // Enough time for another whole ad, so a late second payment would be caught.
  w.world.AdvanceReal(2.0);
  EXPECT_EQ(Currency(), 20);
}

TEST(TimedRewardPanel, SkipRequestsTheUnlockAdAndThenClaims) {
  PanelsWorld w;
  w.Fill(Network::Mobile, AdKind::Rewarded, true);
  w.Outcome(Network::Mobile, AdKind::Rewarded, ViewerOutcome::Finish);
  AdsManager& a = w.Start();
  w.timedView->Open();
  w.world.Step();
  // Skip is refused until a claim has started the wait.
  EXPECT_FALSE(w.timedView->Skip()) << "nothing to skip while a claim is open";
  ASSERT_TRUE(w.timedView->Claim(2));
  EXPECT_EQ(Currency(), 30);
  EXPECT_TRUE(w.timedView->Skip());
  EXPECT_EQ(a.RewardType(), 4);
  w.world.AdvanceReal(2.0);
  w.world.Step();
  // One claim made by hand and one made by the ad, although the clock has not moved.
  EXPECT_EQ(w.timed.claimCount(), 2) << "the watched ad claimed a reward without waiting";
  // The first claim left 30, so the rest is what the ad's claim paid. Which reward it picks is not
  // fixed, so each of the three amounts is accepted and the message must name the same one.
  const int paid = Currency() - 30;
  EXPECT_TRUE(paid == 10 || paid == 20 || paid == 30) << paid;
  EXPECT_EQ(w.message->text, "You got " + std::to_string(paid) + " Coins!");
  // A full hour again: the new claim restarted the wait, and AdvanceReal took nothing off it.
  EXPECT_EQ(w.countdown->text, "Next reward in 01:00:00");
}

}  // namespace
