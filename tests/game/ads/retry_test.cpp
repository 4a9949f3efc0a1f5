// The mobile SDK's interstitial and rewarded ads come back after a failed load (growing waits of
// real time) and after a failed show (at once), the same way for both kinds.
#include <gtest/gtest.h>

#include "ads_world.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/rewarded_ad.h"
#include "host/core/time.h"

using namespace ads_test;

namespace {

struct RetryCase {
  const char* name;
  AdKind kind;
  const char* requestLine;  // written by every request of this ad
  const char* what;         // how the retry lines name the ad
};

class AdRetry : public ::testing::TestWithParam<RetryCase> {
 protected:
  static bool Loaded(AdsManager& a, AdKind kind) {
    return kind == AdKind::Rewarded ? a.AdmobRewardAd() && a.AdmobRewardAd()->IsLoaded()
                                    : a.Interstitial() && a.Interstitial()->IsLoaded();
  }
  static float Wait(AdsManager& a, AdKind kind) {
    return kind == AdKind::Rewarded ? a.RewardedRetrySeconds() : a.InterstitialRetrySeconds();
  }
  static void Show(AdsManager& a, AdKind kind) {
    if (kind == AdKind::Rewarded)
      a.RewardedVideoAds(3);
    else
      a.AdmobShowInterstitial();
  }
};

TEST_P(AdRetry, AFailedLoadIsRequestedAgainAfterGrowingWaits) {
  const RetryCase& c = GetParam();
  AdsWorld w;
  w.Fill(Network::Mobile, c.kind, false);
  AdsManager& a = w.Start(false, 0);
  while (w.world.log().Count(c.requestLine) == 0 && host::Time::realtimeSinceStartup() < 1) w.world.Step();
  double last = host::Time::realtimeSinceStartup();  // the first request
  w.world.AdvanceReal(0.5);                          // it found no fill
  EXPECT_EQ(w.world.log().Count(c.requestLine), 1u);
  EXPECT_TRUE(w.world.Logged(std::string(c.what) + " failed to load (No fill); requesting again in 2 s"));

  // Each wait doubles, up to a minute, counted from the failure (the load itself takes
  // 0.05 s); the game's own time scale does not hold them up.
  host::Time::SetTimeScale(0);
  const double waits[] = {2, 4, 8, 16, 32, 60, 60};
  for (double wait : waits) {
    const size_t before = w.world.log().Count(c.requestLine);
    while (w.world.log().Count(c.requestLine) == before && host::Time::realtimeSinceStartup() < last + 200)
      w.world.Step();
    const double now = host::Time::realtimeSinceStartup();
    EXPECT_NEAR(now - last, wait + 0.05, 0.1) << "the retry after a wait of " << wait << " s";
    last = now;
  }
  EXPECT_FLOAT_EQ(Wait(a, c.kind), 60.0f);
  EXPECT_TRUE(w.world.Logged(std::string(c.what) + " failed to load (No fill); requesting again in 60 s"));

  // Once the network fills again, the next retry loads and the waits start over.
  w.Fill(Network::Mobile, c.kind, true);
  w.world.AdvanceReal(60.5);
  EXPECT_TRUE(Loaded(a, c.kind));
  EXPECT_FLOAT_EQ(Wait(a, c.kind), 2.0f);
  const size_t loadedAfter = w.world.log().Count(c.requestLine);
  w.world.AdvanceReal(120);
  EXPECT_EQ(w.world.log().Count(c.requestLine), loadedAfter);  // a loaded ad is left alone
}

TEST_P(AdRetry, AFailedShowIsRequestedAgainAtOnce) {
  const RetryCase& c = GetParam();
  AdsWorld w;
  w.Fill(Network::Video, AdKind::Interstitial, false);
  w.Fill(Network::Video, AdKind::Rewarded, false);
  w.Outcome(Network::Mobile, c.kind, ViewerOutcome::Fail);
  AdsManager& a = w.Start();
  ASSERT_TRUE(Loaded(a, c.kind));
  Show(a, c.kind);
  w.world.Step(3);
  EXPECT_TRUE(w.world.Logged(std::string(c.what) + " failed to show (the ad failed to show); requesting again"));
  EXPECT_EQ(w.world.log().Count(c.requestLine), 2u);
  w.Outcome(Network::Mobile, c.kind, ViewerOutcome::Finish);
  w.world.AdvanceReal(0.2);
  ASSERT_TRUE(Loaded(a, c.kind));
  Show(a, c.kind);
  w.world.Step(2);
  EXPECT_TRUE(w.Showing(Network::Mobile));
}

// Another request of the same ad (a close, a screen asking while none is loaded) replaces a
// pending retry, so a retry never throws away an ad that is loading or loaded.
TEST_P(AdRetry, ARequestInBetweenSupersedesThePendingRetry) {
  const RetryCase& c = GetParam();
  AdsWorld w;
  w.Fill(Network::Mobile, c.kind, false);
  AdsManager& a = w.Start();
  w.Fill(Network::Mobile, c.kind, true);
  if (c.kind == AdKind::Rewarded)
    a.AdmobRequestRewardBasedVideo();
  else
    a.AdmobRequestInterstitial();
  w.world.AdvanceReal(0.2);
  ASSERT_TRUE(Loaded(a, c.kind));
  const size_t requests = w.world.log().Count(c.requestLine);
  w.world.AdvanceReal(5);
  EXPECT_EQ(w.world.log().Count(c.requestLine), requests);
  EXPECT_TRUE(Loaded(a, c.kind));
}

// A request that can never fill (no ad unit id) is reported once, not asked again every minute.
TEST_P(AdRetry, AnInvalidRequestIsReportedAndNotRetried) {
  const RetryCase& c = GetParam();
  AdsWorld w;
  host::GameObject& go = w.world.Create("AdsManager");
  AdsManager& a = *go.AddComponent<AdsManager>();
  a.AdmobInterstitialIDAndroid = c.kind == AdKind::Interstitial ? "" : "unit/interstitial";
  a.AdmobRewardVideoIDAndroid = c.kind == AdKind::Rewarded ? "" : "unit/rewarded";
  w.world.AdvanceReal(130);
  EXPECT_EQ(w.world.log().Count(c.requestLine), 1u);
  EXPECT_EQ(w.world.log().Count(std::string(c.what) + " failed to load (the ad unit id is empty); not requested again"),
            1u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, AdRetry,
                         ::testing::Values(RetryCase{"Rewarded", AdKind::Rewarded, "Requesting for rewarded base video",
                                                     "Admob rewarded ad"},
                                           RetryCase{"Interstitial", AdKind::Interstitial, "Requesting new interstital",
                                                     "Admob interstitial"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
