// Steering the simulated network: steps, the settings file, bad input and repeatability.
#include <filesystem>
#include <fstream>

#include "ads_test_support.h"
#include "host/ads/ad_services.h"
#include "host/ads/daily_rewards.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/timed_rewards.h"
#include "support/case_name.h"

using namespace host::ads;
using ads_test::AdsWorld;

TEST(NetworkSettings, StepSetsEveryKeyOfAKind) {
  AdsWorld w;
  // The fill rate and the times checked below are all different, so a value stored in the wrong
  // field would be caught.
  w.Set(
      "{kind: rewarded, network: mobile, fill: 0.25, latency: 0.75, show: 12, skip_after: 4, close_after: 2,"
      " retry_after: 7, outcome: {finish: 3, skip: 1}, thread: main, reward_type: gems, reward_amount: 5}");
  const KindSetting& s = w.net.setting(Network::Mobile, AdKind::Rewarded);
  EXPECT_DOUBLE_EQ(s.fillRate, 0.25);
  EXPECT_DOUBLE_EQ(s.latency, 0.75);
  EXPECT_DOUBLE_EQ(s.showSeconds, 12);
  EXPECT_DOUBLE_EQ(s.skipAfter, 4);
  EXPECT_DOUBLE_EQ(s.closeAfter, 2);
  EXPECT_DOUBLE_EQ(s.retryAfter, 7);
  ASSERT_EQ(s.outcomes.size(), 2u);
  // Outcomes keep the order in which they were written, and the weight stays as given: 1, not the
  // share of one quarter.
  EXPECT_EQ(s.outcomes[1], (std::pair<ViewerOutcome, double>{ViewerOutcome::Skip, 1}));
  EXPECT_EQ(s.thread, ReportThread::Main);
  EXPECT_EQ(s.rewardType, "gems");
  // Other kinds and networks are untouched.
  EXPECT_EQ(w.net.setting(Network::Mobile, AdKind::Interstitial).thread, ReportThread::Sdk);
  EXPECT_DOUBLE_EQ(w.net.setting(Network::Video, AdKind::Rewarded).fillRate, 1.0);
}

// The error is only a fragment of the expected message. It also supplies the name of the test
// case.
struct BadStep {
  const char* step;
  const char* error;
};

class NetworkSettingErrors : public ::testing::TestWithParam<BadStep> {};

// A step is taken whole or not at all: one bad key must leave the good keys beside it without
// effect.
TEST_P(NetworkSettingErrors, AreReportedWithTheirPlaceAndChangeNothing) {
  AdsWorld w;
  // A copy taken before the step, whereas the later "after" is a reference to the live settings.
  const NetworkSettings before = w.net.settings();
  host::DataNode step;
  std::string error;
  // The text must parse as YAML, so that the refusal below concerns its meaning and not its
  // syntax.
  ASSERT_TRUE(host::ReadYamlText(GetParam().step, "steps.yaml", step, error)) << error;
  EXPECT_FALSE(ApplyNetworkSetting(step, error));
  EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
  // The name passed to the reader comes back in the message. These steps are one line long, so the
  // line is 1.
  EXPECT_NE(error.find("steps.yaml:1:"), std::string::npos) << error;
  const auto& after = w.net.settings();
  // Looks at all networks and kinds, since a rejected step could also have touched the wrong one.
  // If "fill: false" had been applied before "colour" was refused, a fill rate would now be 0.
  for (int n = 0; n < kNetworkCount; ++n)
    for (int k = 0; k < kAdKindCount; ++k) {
      EXPECT_EQ(after.networks[n].kinds[k].latency, before.networks[n].kinds[k].latency);
      EXPECT_EQ(after.networks[n].kinds[k].fillRate, before.networks[n].kinds[k].fillRate);
      EXPECT_EQ(after.networks[n].kinds[k].thread, before.networks[n].kinds[k].thread);
    }
}

// Several steps put a valid key before the bad one, which is what reveals a half-applied step. The
// rest cover names that are unknown, values out of range, and combinations a network does not
// support.
INSTANTIATE_TEST_SUITE_P(
    Cases, NetworkSettingErrors,
    ::testing::Values(BadStep{"{kind: rewarded, fill: true, latency: -1}", "'latency' must be a number of seconds"},
                      BadStep{"{kind: rewarded, fill: false, colour: red}", "unknown key 'colour'"},
                      BadStep{"{kind: poster}", "'kind' must be banner"},
                      BadStep{"{network: radio, kind: rewarded}", "'network' must be mobile, video or mediation"},
                      BadStep{"{network: video, kind: rewarded, thread: sdk}", "reports on the main thread only"},
                      BadStep{"{network: video, kind: banner}", "serves no banner ads"},
                      BadStep{"{kind: rewarded, fill: 2}", "'fill' must be true, false or a fill rate"},
                      BadStep{"{kind: rewarded, outcome: cry}", "'outcome' must be one of"},
                      BadStep{"{kind: rewarded, outcome: {finish: 0}}", "add up to 0"},
                      BadStep{"{fill: true}", "needs a kind"},
                      BadStep{"{kind: interstitial, latency: 0.5, show: nan}", "'show' must be a number"},
                      BadStep{"{placement: bonus, kind: rewarded}", "'placement' needs network: video"}),
    [](const auto& info) { return test_support::CaseWord(info.param.error); });

TEST(NetworkSettings, OptionTextAndMissingNetworkAreHandled) {
  std::string error;
  {
    // The inner scope ends this world before the bare engine below is created.
    AdsWorld w;
    EXPECT_TRUE(ApplyNetworkOption("{kind: banner, fill: false}", error)) << error;
    EXPECT_EQ(w.net.setting(Network::Mobile, AdKind::Banner).fillRate, 0);
    // An unclosed bracket is a syntax error, and it must come back as false with a message like
    // other bad input.
    EXPECT_FALSE(ApplyNetworkOption("{kind: banner, fill: [", error));
  }
  host::Engine bare;  // no services
  host::DataNode step = host::DataNode::Map();
  EXPECT_FALSE(ApplyNetworkSetting(step, error));
  // The empty step has no kind either, but the missing network is what gets reported.
  EXPECT_NE(error.find("no ad network"), std::string::npos);
}

// Reads the real settings file from the source tree, so an edit that breaks it fails here.
TEST(NetworkSettings, TheShippedSettingsFileReads) {
  AdsWorld w;
  std::string error;
  const std::string path = std::string(STRANDFALL_SOURCE_DIR) + "/assets/settings/ads.yaml";
  ASSERT_TRUE(LoadAdSettings(w.world.engine(), path, error)) << error;
  EXPECT_EQ(w.net.setting(Network::Mobile, AdKind::Rewarded).thread, ReportThread::Sdk);
  EXPECT_EQ(w.net.settings().of(Network::Video).placements.at("rewardedVideo"), AdKind::Rewarded);
  // Checks only that some rewards were read, which leaves their number free to change. The one
  // load also fills the daily and timed reward lists.
  EXPECT_GT(host::rewards::DailyRewards::instance().rewards.size(), 0u);
  EXPECT_GT(host::rewards::TimedRewards::instance().rewards.size(), 0u);
}

// The whole file is checked before any of it takes effect, across the ad settings and the reward
// lists alike.
TEST(NetworkSettings, BrokenFileNamesTheLineAndLeavesEverythingAsItWas) {
  AdsWorld w;
  const std::string path = (std::filesystem::temp_directory_path() / "strandfall-ads-broken.yaml").string();
  {
    // The block closes the stream, so the text is on disk before it is read back. The bad reward,
    // "lots", stands on the fifth line, hence the ":5:" expected below.
    std::ofstream f(path);
    f << "mobile:\n  rewarded: {fill: true}\ndaily_rewards:\n  rewards:\n    - {unit: Coins, reward: lots}\n";
  }
  auto& daily = host::rewards::DailyRewards::instance();
  daily.rewards = {{"Coins", 5}};
  // Set to the opposite of what the file asks for: its valid "fill: true" would turn this 0 into a
  // full fill rate if it were applied.
  w.net.setting(Network::Mobile, AdKind::Rewarded).fillRate = 0;
  std::string error;
  EXPECT_FALSE(LoadAdSettings(w.world.engine(), path, error));
  EXPECT_NE(error.find("strandfall-ads-broken.yaml:5:"), std::string::npos) << error;
  EXPECT_EQ(w.net.setting(Network::Mobile, AdKind::Rewarded).fillRate, 0) << "the good part was not applied either";
  EXPECT_EQ(daily.rewards.size(), 1u);
  std::filesystem::remove(path);
}

namespace {
// Which of 24 interstitial requests fill at a fill rate of one half.
std::string FillPattern(uint64_t worldSeed, const char* step) {
  AdsWorld w(worldSeed);
  w.Set("{kind: interstitial, fill: 0.5, latency: 0, thread: main}");
  // Applied before the first request, so a seed given here governs the entire pattern.
  if (step) w.Set(step);
  std::string pattern;
  // A new ad for each request, with one step to complete it at latency 0. The result reads like
  // "x..x", with x for a fill.
  for (int i = 0; i < 24; ++i) {
    InterstitialAd ad("unit");
    ad.LoadAd(host::ads::AdRequest{});
    w.world.Step(1);
    pattern += ad.IsLoaded() ? 'x' : '.';
  }
  return pattern;
}
}  // namespace

// Random fills depend on the seed alone, so a scenario can be replayed with the same result.
TEST(NetworkSettings, FillsRepeatForTheSameSeed) {
  const std::string a = FillPattern(7, nullptr);
  EXPECT_EQ(a, FillPattern(7, nullptr));
  EXPECT_NE(a, FillPattern(8, nullptr));
  EXPECT_EQ(FillPattern(8, "{seed: 7}"), a) << "the network's own seed overrides the engine's";
  // A pattern of only fills or only misses would match itself whatever the seed did, so both must
  // occur.
  EXPECT_NE(a.find('x'), std::string::npos);
  EXPECT_NE(a.find('.'), std::string::npos);
}
