// The full-screen overlay the desktop draws: countdown, the close/skip button and its press.
#include "ads_test_support.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/rewarded_ad.h"
#include "host/ads/video_network.h"

using namespace host::ads;
using ads_test::AdsWorld;
using ads_test::Journal;
using ads_test::Lines;

namespace {
// Loads and shows a rewarded ad on construction, so the network step must be set first and its
// latency must be under the 1 s waited here. The handlers capture this, so the object must stay
// where it was built. The journal is declared before the ad and therefore outlives it.
struct Rewarded {
  explicit Rewarded(AdsWorld& w) {
    ad.OnUserEarnedReward.Add([this](RewardedAd&, const Reward&) { j.Add("earned"); });
    ad.OnAdClosed.Add([this](RewardedAd&, const AdEventArgs&) { j.Add("closed"); });
    ad.LoadAd(AdRequest{});
    w.Real(1);
    ad.Show();
  }
  Journal j;
  RewardedAd ad{SampleAdUnits::Rewarded};
};
}  // namespace

TEST(AdOverlay, CountsDownInRealSecondsAndOffersSkipAfterTheSkipPoint) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0, show: 5, skip_after: 3, outcome: viewer}");
  InterstitialAd ad(SampleAdUnits::Interstitial);
  Journal j;
  ad.OnAdClosed.Add([&](InterstitialAd&, const AdEventArgs&) { j.Add("closed"); });
  ad.LoadAd(AdRequest{});
  w.world.Step(1);
  ad.Show();
  host::Time::SetTimeScale(0);  // a paused game does not stop the ad
  w.Real(2);
  // A reference to the live overlay, so the later checks see its current state without fetching it
  // again.
  const AdOverlay& o = w.overlay();
  EXPECT_TRUE(o.showing);
  EXPECT_EQ(o.kind, AdKind::Interstitial);
  EXPECT_NEAR(o.secondsLeft, 3, 0.05);
  EXPECT_FALSE(o.buttonVisible);
  EXPECT_FALSE(PressOverlayButton()) << "no button yet";
  // 3.1 s in all, just past the skip point at 3 s.
  w.Real(1.1);
  EXPECT_TRUE(o.buttonVisible);
  EXPECT_EQ(o.buttonLabel, "Skip");
  EXPECT_TRUE(PressOverlayButton());
  w.world.Step(1);
  EXPECT_FALSE(o.showing);
  EXPECT_EQ(j.lines(), (Lines{"closed"}));
}

// The skip point at 10 s lies beyond the 4 s show, so the button can only come from the ad having
// ended. The reward is held back until the viewer closes the ad.
TEST(AdOverlay, ViewerWhoWaitsForTheEndClosesAFinishedRewardedAd) {
  AdsWorld w;
  w.Set("{kind: rewarded, latency: 0.5, show: 4, skip_after: 10, outcome: viewer}");
  Rewarded r(w);
  w.Real(4.1);
  EXPECT_TRUE(w.overlay().showing) << "the viewer has not closed it yet";
  EXPECT_TRUE(w.overlay().ended);
  EXPECT_EQ(w.overlay().secondsLeft, 0);
  EXPECT_EQ(w.overlay().buttonLabel, "Close");
  EXPECT_TRUE(r.j.lines().empty());
  EXPECT_TRUE(PressOverlayButton());
  w.world.Step(1);
  EXPECT_EQ(r.j.lines(), (Lines{"earned", "closed"}));
}

TEST(AdOverlay, ClosingARewardedAdBeforeTheEndPaysNothing) {
  AdsWorld w;
  w.Set("{kind: rewarded, latency: 0.5, show: 4, skip_after: 2, outcome: finish}");
  Rewarded r(w);
  // Past the skip point at 2 s but before the end at 4 s. A rewarded ad labels its button "Close"
  // here, where an interstitial says "Skip".
  w.Real(2.5);
  EXPECT_EQ(w.overlay().buttonLabel, "Close");
  EXPECT_TRUE(PressOverlayButton());  // the press wins over the scripted viewer
  // Runs well past the 4 s end, when the scripted finish would have paid the reward.
  w.Real(5);
  EXPECT_EQ(r.j.lines(), (Lines{"closed"}));
}

TEST(AdOverlay, PressOnASkippedVideoPlacementReportsSkipped) {
  AdsWorld w;
  w.Set("{network: video, kind: interstitial, latency: 0, show: 5, skip_after: 1, outcome: viewer}");
  VideoAds::Initialize("game", false);
  w.Real(1);
  Journal j;
  // The video network reports a show as one result through this callback, instead of separate
  // events.
  VideoAds::Show("video", ShowOptions{[&](ShowResult r) { j.Add(ToString(r)); }});
  w.Real(1.5);
  EXPECT_TRUE(PressOverlayButton());
  w.world.Step(1);
  EXPECT_EQ(j.lines(), (Lines{"Skipped"}));
  EXPECT_FALSE(PressOverlayButton()) << "nothing on screen";
}
