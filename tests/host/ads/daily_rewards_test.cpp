// The rewards package: daily prizes by streak day, timed prizes with their wait, the panel,
// and progress that survives a restart of the process.
#include "host/ads/daily_rewards.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "host/ads/timed_rewards.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/yaml_reader.h"
#include "support/world.h"

using host::rewards::DailyRewards;
using host::rewards::ManualWallClock;
using host::rewards::Reward;
using host::rewards::TimedRewards;

namespace {

// Advancing by whole multiples of this keeps the time of day, so a test moves between dates
// without coming near midnight.
constexpr int64_t kDay = 86400;
// Starting at noon leaves exactly 12 hours to midnight, the figure that the claim test expects
// from SecondsUntilNextClaim().
constexpr int64_t kNoon = 1767268800;  // 2026-01-01T12:00:00Z

// Pays a claimed day into "Currency" the way the game's integration does.
class DailyPayer : public host::Behaviour {
 public:
  std::vector<int> days;
  // The subscription lasts as long as the component is enabled. The id returned by Add is kept
  // because Remove needs it.
  void OnEnable() override {
    id = DailyRewards::instance().onClaimPrize.Add([this](int day) { OnClaim(day); });
  }
  void OnDisable() override { DailyRewards::instance().onClaimPrize.Remove(id); }
  void OnClaim(int day) {
    days.push_back(day);
    // The event carries only the day number, so the amount has to be looked up. Days count from 1.
    Reward r = DailyRewards::instance().GetReward(day);
    host::PlayerPrefs::SetInt("Currency", host::PlayerPrefs::GetInt("Currency") + r.reward);
    host::PlayerPrefs::Save();
  }
  int id = 0;
};

// The two reward managers are single instances for the whole process, so each test sets their
// lists, wait and clock afresh. Both share one manual clock, and time moves only when a test
// advances it.
struct RewardsWorld {
  explicit RewardsWorld(const std::string& prefsPath = "") {
    // The store is opened before anything is claimed or read, so progress goes to the given file.
    // An empty path skips this.
    if (!prefsPath.empty()) host::PreferenceStore::Get().Open(prefsPath);
    daily.rewards = {{"Coins", 50}, {"Coins", 75}, {"Gems", 2}};
    daily.SetClock(clock);
    timed.rewards = {{"Coins", 10}, {"Coins", 0}, {"Gems", 1}};
    timed.waitSeconds = 3600;
    timed.SetClock(clock);
  }
  host::testing::World world;
  DailyRewards& daily = DailyRewards::instance();
  TimedRewards& timed = TimedRewards::instance();
  std::shared_ptr<ManualWallClock> clock = std::make_shared<ManualWallClock>(kNoon);
};

}  // namespace

TEST(DailyRewards, ClaimPaysTheConfiguredAmountThroughItsEvent) {
  RewardsWorld w;
  auto& go = w.world.Create("Integration");
  auto* payer = go.AddComponent<DailyPayer>();
  EXPECT_EQ(w.daily.availableReward(), 1);
  EXPECT_TRUE(w.daily.ClaimPrize());
  EXPECT_EQ(payer->days, std::vector<int>{1});
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 50);
  EXPECT_FALSE(w.daily.ClaimPrize()) << "once per day";
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 50);
  EXPECT_EQ(w.daily.SecondsUntilNextClaim(), 12 * 3600);
  w.clock->Advance(12 * 3600);  // midnight
  // Crossing midnight opens day 2, and its 75 brings the balance from 50 to 125.
  EXPECT_TRUE(w.daily.ClaimPrize());
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 125);
  go.SetActive(false);  // unsubscribed: a claim pays nobody
  w.clock->Advance(kDay);
  // The claim succeeds with the payer unsubscribed, so paying out is up to the listeners. Day 3 is
  // used up, though the payer's list stops at 2.
  EXPECT_TRUE(w.daily.ClaimPrize());
  EXPECT_EQ(payer->days, (std::vector<int>{1, 2}));
}

struct StreakCase {
  const char* name;
  std::vector<int64_t> daysBetweenClaims;  // before each claim
  bool resetOnMissedDay;
  bool restartAfterLastDay;
  // Holds only the days that were paid. A refused claim adds no entry, so this list can be shorter
  // than the list of gaps.
  std::vector<int> claimed;
};

class DailyStreak : public ::testing::TestWithParam<StreakCase> {};

TEST_P(DailyStreak, FollowsTheCalendar) {
  const auto& c = GetParam();
  RewardsWorld w;
  w.daily.resetOnMissedDay = c.resetOnMissedDay;
  w.daily.restartAfterLastDay = c.restartAfterLastDay;
  std::vector<int> claimed;
  w.daily.onClaimPrize.Add([&](int day) { claimed.push_back(day); });
  for (int64_t gap : c.daysBetweenClaims) {
    w.clock->Advance(gap * kDay);
    w.daily.ClaimPrize();
  }
  EXPECT_EQ(claimed, c.claimed);
}

// With a gap of 2 a day is missed, and the third claim pays day 1 again or day 3, depending on
// resetOnMissedDay. For the clock set back, the gaps 0, -3, 1, 3 put the claims on days 0, -3, -2
// and 1 from the start; the middle two are refused and the last pays day 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, DailyStreak,
    ::testing::Values(StreakCase{"ConsecutiveDays", {0, 1, 1}, true, true, {1, 2, 3}},
                      StreakCase{"AfterTheLastDayStartsAgain", {0, 1, 1, 1}, true, true, {1, 2, 3, 1}},
                      StreakCase{"AfterTheLastDayRepeatsIt", {0, 1, 1, 1}, true, false, {1, 2, 3, 3}},
                      StreakCase{"MissedDayResets", {0, 1, 2}, true, true, {1, 2, 1}},
                      StreakCase{"MissedDayKeepsTheStreak", {0, 1, 2}, false, true, {1, 2, 3}},
                      StreakCase{"SameDayClaimsOnce", {0, 0, 0, 1}, true, true, {1, 2}},
                      StreakCase{"ClockSetBackPaysNothingUntilTheNextDay", {0, -3, 1, 3}, true, true, {1, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DailyRewards, DaysFollowLocalMidnight) {
  RewardsWorld w;
  w.clock->Set(kNoon + 10 * 3600);  // 22:00 UTC
  w.clock->SetUtcOffset(3 * 3600);  // 01:00 the next day, local time
  EXPECT_TRUE(w.daily.ClaimPrize());
  // By UTC this is already the next date, 20:00, so counting UTC days would open the claim too
  // early.
  w.clock->Advance(22 * 3600);  // 23:00 local, same local day
  EXPECT_FALSE(w.daily.CanClaim());
  w.clock->Advance(3600);
  EXPECT_EQ(w.daily.availableReward(), 2);
}

TEST(DailyRewards, UnknownDayAndHandEditedStreakAreHandled) {
  RewardsWorld w;
  EXPECT_EQ(w.daily.GetReward(2), (Reward{"Coins", 75}));
  EXPECT_EQ(w.daily.GetReward(0), Reward{});
  EXPECT_EQ(w.daily.GetReward(9), Reward{});
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Warning, "no reward for day 9"));
  w.daily.ClaimPrize();
  // A streak beyond the three configured days, or a negative one, falls back to day 1 and is not
  // used as an index.
  host::PlayerPrefs::SetInt(DailyRewards::kLastRewardKey, 99);
  w.clock->Advance(kDay);
  EXPECT_EQ(w.daily.availableReward(), 1);
  host::PlayerPrefs::SetInt(DailyRewards::kLastRewardKey, -5);
  EXPECT_EQ(w.daily.availableReward(), 1);
  w.daily.rewards.clear();
  EXPECT_FALSE(w.daily.ClaimPrize()) << "an empty list pays nothing";
}

TEST(RewardsPackage, KeepsItsStateUnderItsOwnKeys) {
  RewardsWorld w;
  host::PlayerPrefs::SetInt("Currency", 7);
  w.daily.ClaimPrize();
  w.timed.ClaimPrize(0);
  // Looks at every stored key, so a value written by either manager outside its own prefix would
  // fail here.
  for (const auto& [key, value] : host::PreferenceStore::Get().All()) {
    if (key == "Currency") continue;
    EXPECT_TRUE(key.rfind("DailyRewards.", 0) == 0 || key.rfind("TimedRewards.", 0) == 0) << key;
  }
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 7);
  w.daily.Reset();
  w.timed.Reset();
  // Both resets remove all of their keys and leave just "Currency". With the claim forgotten, day
  // 1 is open again on the same date.
  EXPECT_EQ(host::PreferenceStore::Get().All().size(), 1u);
  EXPECT_EQ(w.daily.availableReward(), 1);
}

// The first process claims; a second process started later on the same store sees the claim.
TEST(RewardsPackage, StateSurvivesARestartOfTheProcess) {
  // The process id in the name keeps runs at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("strandfall-rewards-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "prefs.sqlite").string();

  // The fork comes before this process builds a RewardsWorld, so what the parent later reads can
  // only have come through the file and not from memory.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Starts as a failure, so the child reports success only if both claims were paid.
    int code = 1;
    {
      RewardsWorld w(path);
      if (w.daily.ClaimPrize() && w.timed.ClaimPrize(2)) code = 0;
    }
    // _exit runs no destructors, which is why the world sits in an inner block that closes first.
    // It also keeps the child from running the test program's own exit handlers.
    _exit(code);
  }
  int status = 0;
  // Waiting for the child ensures that its claims are finished before the parent opens the same
  // store.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  {
    // The new manual clock starts at the same noon as the child's, so it is still the day of the
    // claim and the full 3600 s of the wait remain.
    RewardsWorld w(path);
    EXPECT_EQ(w.daily.lastReward(), 1);
    EXPECT_FALSE(w.daily.CanClaim()) << "day 1 was claimed today by the first run";
    EXPECT_EQ(w.timed.SecondsLeft(), 3600);
    EXPECT_EQ(w.timed.claimCount(), 1);
    std::vector<int> claimed;
    w.daily.onClaimPrize.Add([&](int day) { claimed.push_back(day); });
    w.clock->Advance(kDay);
    EXPECT_TRUE(w.daily.ClaimPrize());
    EXPECT_EQ(claimed, std::vector<int>{2});
    EXPECT_EQ(w.daily.GetReward(claimed[0]).reward, 75);
  }
  std::filesystem::remove_all(dir);
}

// ---- timed rewards -------------------------------------------------------------------------

TEST(TimedRewards, WaitsBetweenClaimsAndAnnouncesTheEndOfTheWait) {
  RewardsWorld w;
  std::vector<int> claims;
  int opened = 0;
  w.timed.onClaimPrize.Add([&](int index) { claims.push_back(index); });
  w.timed.onCanClaim.Add([&] { ++opened; });
  w.world.Step(1);
  EXPECT_TRUE(w.timed.CanClaim()) << "the first claim is open at once";
  EXPECT_TRUE(w.timed.ClaimPrize(2));
  EXPECT_EQ(w.timed.GetReward(2), (Reward{"Gems", 1}));
  EXPECT_FALSE(w.timed.ClaimPrize(0));
  EXPECT_EQ(w.timed.SecondsLeft(), 3600);
  w.clock->Advance(3599);
  w.world.Step(1);
  // One second short of the wait, nothing has been announced. The first claim, open from the
  // start, raised no event either.
  EXPECT_EQ(opened, 0);
  w.clock->Advance(1);
  w.world.Step(3);
  EXPECT_EQ(opened, 1) << "raised once when the wait ends";
  EXPECT_TRUE(w.timed.ClaimPrize(0));
  // The claim just before started a new wait, so an ordinary claim would be refused here. Index 3
  // then fails because the three rewards are numbered 0 to 2, and a refused claim leaves the count
  // at 3.
  EXPECT_TRUE(w.timed.ClaimPrizeSkippingWait(1)) << "a watched video skips the wait";
  EXPECT_FALSE(w.timed.ClaimPrizeSkippingWait(3)) << "no such reward";
  EXPECT_EQ(claims, (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(w.timed.claimCount(), 3);
}

TEST(TimedRewards, ClockSetBackWaitsAtMostOneFullWait) {
  RewardsWorld w;
  w.timed.ClaimPrize(0);
  // Measured plainly, the next claim would now be 30 days and an hour away. The remaining time is
  // capped at one full wait, 3600 s, and counts down from there.
  w.clock->Advance(-30 * kDay);
  w.world.Step(1);
  EXPECT_EQ(w.timed.SecondsLeft(), 3600);
  w.clock->Advance(3600);
  EXPECT_TRUE(w.timed.CanClaim());
}

TEST(TimedRewardsPanel, ShowsTheCountdownAndDrivesTheButtons) {
  RewardsWorld w;
  auto& panel = w.timed.panel();
  int doubles = 0, skips = 0;
  panel.onDoublePressed.Add([&] { ++doubles; });
  panel.onSkipPressed.Add([&] { ++skips; });
  EXPECT_FALSE(panel.PressClaim(0)) << "a hidden panel has no buttons";
  panel.Show();
  w.world.Step(1);
  EXPECT_TRUE(panel.canClaim);
  EXPECT_EQ(panel.countdown, "");
  EXPECT_EQ(panel.rewards.size(), 3u);
  EXPECT_FALSE(panel.PressSkip()) << "nothing to skip while a claim is open";
  // The panel shows the new wait at once, with no frame stepped between the press and the checks.
  EXPECT_TRUE(panel.PressClaim(0));
  EXPECT_FALSE(panel.canClaim);
  EXPECT_EQ(panel.countdown, "01:00:00");
  // 3600 - 61 is 3539 s, or 58 minutes and 59 seconds.
  w.clock->Advance(61);
  w.world.Step(1);
  EXPECT_EQ(panel.countdown, "00:58:59");
  EXPECT_FALSE(panel.PressDouble()) << "the game enables the double button";
  panel.OfferDouble(0);
  EXPECT_FALSE(panel.PressDouble()) << "an offer of nothing leaves the button off";
  panel.OfferDouble(10);
  EXPECT_TRUE(panel.doubleButtonInteractable());
  EXPECT_TRUE(panel.PressDouble());
  // Taking the offer hands out its amount once and clears it, so the button goes off and a second
  // call returns 0.
  EXPECT_EQ(panel.TakeDouble(), 10);
  EXPECT_FALSE(panel.doubleButtonInteractable());
  EXPECT_EQ(panel.TakeDouble(), 0);
  EXPECT_TRUE(panel.PressSkip());
  EXPECT_EQ(doubles, 1);
  EXPECT_EQ(skips, 1);
  // Hours are not folded into days, so they may grow beyond two digits.
  EXPECT_EQ(host::rewards::FormatCountdown(100 * 3600 + 5), "100:00:05");
}

TEST(RewardsPackage, ConfigurationIsReadAndCheckedWholly) {
  RewardsWorld w;
  host::DataNode node;
  std::string error;
  ASSERT_TRUE(
      host::ReadYamlText("{after_last_day: repeat_last, rewards: [{unit: Coins, reward: 5}]}", "d.yaml", node, error));
  ASSERT_TRUE(w.daily.Configure(node, error)) << error;
  EXPECT_EQ(w.daily.rewards, (std::vector<Reward>{{"Coins", 5}}));
  EXPECT_FALSE(w.daily.restartAfterLastDay);
  // The second reward has no amount, which rejects the whole node. The valid wait of 60 and the
  // valid first reward must not be applied either, and the error names the file and line given by
  // the reader.
  ASSERT_TRUE(
      host::ReadYamlText("{wait: 60, rewards: [{unit: Coins, reward: 5}, {unit: Coins}]}", "t.yaml", node, error));
  EXPECT_FALSE(w.timed.Configure(node, error));
  EXPECT_NE(error.find("t.yaml:1:"), std::string::npos) << error;
  EXPECT_EQ(w.timed.waitSeconds, 3600) << "nothing applied";
  EXPECT_EQ(w.timed.rewards.size(), 3u);
}
