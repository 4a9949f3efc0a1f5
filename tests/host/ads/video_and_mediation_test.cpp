// The video ad network and the ad-mediation stand-ins: results and closed-callbacks on the
// main thread, placements that reload, and what happens when nothing is ready.
#include "ads_test_support.h"
#include "host/ads/ad_mediation.h"
#include "host/ads/video_network.h"

using namespace host::ads;
using ads_test::AdsWorld;
using ads_test::Journal;
using ads_test::Lines;

namespace {

// One row of the result table: what the network is told to do with an ad, and what the caller of
// Show must then receive.
struct VideoCase {
  const char* name;
  const char* placement;
  const char* outcome;
  ShowResult expected;
  // Seconds from Show to the result. A value that is not positive skips the checks made while the
  // ad is on screen, which is why the failing row uses -1.
  double endsAfter;
};

class VideoResults : public ::testing::TestWithParam<VideoCase> {};

// Gives both kinds the same timings, so a result time depends on the outcome and not on the
// placement. The assertion leaves this helper alone, not the calling test: on failure Initialize
// is skipped and the test carries on.
void InitVideo(AdsWorld& w) {
  w.Set("{network: video, kind: init, latency: 0.5}");
  w.Set("{network: video, kind: interstitial, latency: 0.5, show: 5, skip_after: 3, close_after: 1}");
  w.Set("{network: video, kind: rewarded, latency: 0.5, show: 5, skip_after: 3, close_after: 1}");
  ASSERT_TRUE(VideoAds::isSupported());
  VideoAds::Initialize("game-1234", true);
}

}  // namespace

TEST_P(VideoResults, ResultArrivesOnceOnTheMainThread) {
  const auto& c = GetParam();
  AdsWorld w;
  InitVideo(w);
  // Adds just the outcome, relying on the timings from InitVideo staying in force. It is set for
  // both kinds because the row's placement decides which of them is used, and before time moves,
  // so the first ad to load already has it.
  w.Set(std::string("{network: video, kind: rewarded, outcome: ") + c.outcome + "}");
  w.Set(std::string("{network: video, kind: interstitial, outcome: ") + c.outcome + "}");
  EXPECT_FALSE(VideoAds::IsReady(c.placement));
  // Initialisation takes 0.5 s and the load another 0.5 s, so the ad is ready at 1.0 s and the 0.1
  // s is margin.
  w.Real(1.1);
  ASSERT_TRUE(VideoAds::IsReady(c.placement));
  Journal j;
  VideoAds::Show(c.placement, ShowOptions{[&](ShowResult r) { j.Add(ToString(r)); }});
  // Showing uses up the loaded ad at once, whatever the outcome will be.
  EXPECT_FALSE(VideoAds::IsReady(c.placement));
  if (c.endsAfter > 0) {
    // Stops just short of the result. With finish, 5 - 0.1 = 4.9 s have passed and nothing may
    // have been reported; the 0.2 s further down carry the clock to 5.1 s.
    w.Real(c.endsAfter - 0.1);
    EXPECT_TRUE(j.lines().empty());
    EXPECT_EQ(w.overlay().network, Network::Video);
    EXPECT_TRUE(w.overlay().testAd) << "initialised in test mode";
  }
  w.Real(0.2);
  EXPECT_EQ(j.lines(), (Lines{ToString(c.expected)}));
  EXPECT_EQ(j.offMainCount(), 0);
  w.Real(1);  // the placement loads its next ad
  EXPECT_TRUE(VideoAds::IsReady(c.placement));
  // Counted again after the reload, so a second result for the same Show would be noticed.
  EXPECT_EQ(j.lines().size(), 1u);
}

// skip and close_early both end as Skipped, and the times tell them apart: skip_after gives 3 s
// and close_after gives 1 s. The placement rewardedVideo follows the rewarded script, and video
// the interstitial one.
INSTANTIATE_TEST_SUITE_P(
    Cases, VideoResults,
    ::testing::Values(VideoCase{"RewardedFinish", "rewardedVideo", "finish", ShowResult::Finished, 5},
                      VideoCase{"RewardedSkip", "rewardedVideo", "skip", ShowResult::Skipped, 3},
                      VideoCase{"RewardedCloseEarly", "rewardedVideo", "close_early", ShowResult::Skipped, 1},
                      VideoCase{"RewardedFail", "rewardedVideo", "fail", ShowResult::Failed, -1},
                      VideoCase{"InterstitialFinish", "video", "finish", ShowResult::Finished, 5},
                      VideoCase{"InterstitialSkip", "video", "skip", ShowResult::Skipped, 3}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoAds, NotReadyShowFailsAndNoFillRetries) {
  AdsWorld w;
  w.Set("{network: video, kind: rewarded, fill: false, latency: 0.5, retry_after: 2}");
  VideoAds::Initialize("game-1234", false);
  w.Real(1.5);
  EXPECT_FALSE(VideoAds::IsReady("rewardedVideo"));
  Journal j;
  // Showing without a ready ad still answers the caller: Failed arrives within the next frame and
  // no overlay opens. Code that waits for the callback is therefore not left hanging.
  VideoAds::Show("rewardedVideo", ShowOptions{[&](ShowResult r) { j.Add(ToString(r)); }});
  w.world.Step(1);
  EXPECT_EQ(j.lines(), (Lines{"Failed"}));
  EXPECT_FALSE(w.overlay().showing);
  w.Set("{network: video, kind: rewarded, fill: true}");
  // At worst a retry has just been refused: 2 s until the next one plus 0.5 s of loading make 2.5
  // s, which fits in the 3 s.
  w.Real(3);  // the retry after the no-fill fills now
  EXPECT_TRUE(VideoAds::IsReady("rewardedVideo"));
}

TEST(VideoAds, UnsupportedPlatformStaysUninitialised) {
  AdsWorld w;
  w.Set("{network: video, supported: false}");
  EXPECT_FALSE(VideoAds::isSupported());
  VideoAds::Initialize("game-1234", false);
  // A long wait, so that a late initialisation would be caught too and not merely one that is slow
  // to finish.
  w.Real(5);
  EXPECT_FALSE(VideoAds::isInitialized());
  EXPECT_FALSE(VideoAds::IsReady("video"));
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "Video ads: this platform is not supported"));
}

TEST(VideoAds, UnknownPlacementIsNeverReadyAndWarnsOnce) {
  AdsWorld w;
  VideoAds::Initialize("game-1234", false);
  w.Real(3);
  EXPECT_FALSE(VideoAds::IsReady("bonusVideo"));
  EXPECT_FALSE(VideoAds::IsReady("bonusVideo"));
  // Two queries, one line: the warning belongs to the placement name and is not repeated for each
  // call.
  EXPECT_EQ(w.world.log().Count("unknown placement 'bonusVideo'"), 1u);
  // Mapped later by a step: it loads on the next query.
  w.Set("{network: video, placement: bonusVideo, kind: rewarded, latency: 0.2}");
  EXPECT_FALSE(VideoAds::IsReady("bonusVideo"));
  // The query above started the load, so the 0.2 latency counts from there and 0.5 s is enough.
  w.Real(0.5);
  EXPECT_TRUE(VideoAds::IsReady("bonusVideo"));
}

// ---- mediation ------------------------------------------------------------------------------

TEST(AdMediation, ClosedCallbackGetsTheAdvertiserOnTheMainThread) {
  AdsWorld w;
  w.Set("{network: mediation, advertisers: [Quill Coffee]}");
  w.Set("{network: mediation, kind: interstitial, latency: 0.5, show: 4}");
  AdMediation::Instance().Initialize();
  w.Real(1);
  ASSERT_TRUE(AdMediation::Instance().IsInterstitialReady());
  Journal j;
  AdMediation::Instance().ShowInterstitial([&](const std::string& advertiser) { j.Add(advertiser); });
  EXPECT_EQ(w.overlay().advertiser, "Quill Coffee");
  // The two waits straddle the end of the 4 s ad: nothing is reported at 3.9 s, and the callback
  // has come by 4.1 s.
  w.Real(3.9);
  EXPECT_TRUE(j.lines().empty());
  w.Real(0.2);
  EXPECT_EQ(j.lines(), (Lines{"Quill Coffee"}));
  EXPECT_EQ(j.offMainCount(), 0);
  // Closing starts the next load, whose 0.5 latency fits in this second.
  w.Real(1);
  EXPECT_TRUE(AdMediation::Instance().IsInterstitialReady()) << "the next interstitial loaded";
}

TEST(AdMediation, NothingShownBeforeInitialisationNorWhenTheAdFails) {
  AdsWorld w;
  Journal j;
  // Shared by both attempts, so the empty journal at the end speaks for the early call and for the
  // failed show alike.
  auto closed = [&](const std::string& advertiser) { j.Add(advertiser); };
  AdMediation::Instance().ShowInterstitial(closed);
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Warning, "before initialisation"));
  // Set before Initialize, so the first interstitial to load is already one that fails when shown.
  w.Set("{network: mediation, kind: interstitial, latency: 0.1, outcome: fail}");
  AdMediation::Instance().Initialize();
  w.Real(1);
  AdMediation::Instance().ShowInterstitial(closed);
  // Long enough for a delayed callback to turn up. A failed show is reported in the log alone and
  // does not count as closed.
  w.Real(10);
  EXPECT_TRUE(j.lines().empty());
  EXPECT_FALSE(w.overlay().showing);
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Warning, "the interstitial failed to show"));
}
