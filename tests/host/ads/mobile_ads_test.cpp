// The mobile ad SDK stand-in: what each network outcome reports, and nothing else.
#include "host/ads/mobile_ads.h"

#include <memory>

#include "ads_test_support.h"
#include "host/ads/banner_view.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/rewarded_ad.h"
#include "host/ads/rewarded_interstitial_ad.h"

using namespace host::ads;
using ads_test::AdsWorld;
using ads_test::Journal;
using ads_test::Lines;

namespace {

// Writes an interstitial's five notifications to the journal as plain lines, so a test can compare
// the whole sequence with one list. The handlers hold the journal by reference. Declare the
// journal before the ad, so that it is destroyed after the ad that may still call into it.
void Watch(InterstitialAd& ad, Journal& j) {
  ad.OnAdLoaded.Add([&j](InterstitialAd&, const AdEventArgs&) { j.Add("loaded"); });
  ad.OnAdFailedToLoad.Add(
      [&j](InterstitialAd&, const AdFailedEventArgs& e) { j.Add("failed to load: " + e.error.message); });
  ad.OnAdOpening.Add([&j](InterstitialAd&, const AdEventArgs&) { j.Add("opening"); });
  ad.OnAdFailedToShow.Add(
      [&j](InterstitialAd&, const AdFailedEventArgs& e) { j.Add("failed to show: " + e.error.message); });
  ad.OnAdClosed.Add([&j](InterstitialAd&, const AdEventArgs&) { j.Add("closed"); });
}

// Same lines as for an interstitial, plus the reward with its type. A step that sets no
// reward_type gives "earned coins".
void Watch(RewardedAd& ad, Journal& j) {
  ad.OnAdLoaded.Add([&j](RewardedAd&, const AdEventArgs&) { j.Add("loaded"); });
  ad.OnAdFailedToLoad.Add(
      [&j](RewardedAd&, const AdFailedEventArgs& e) { j.Add("failed to load: " + e.error.message); });
  ad.OnAdOpening.Add([&j](RewardedAd&, const AdEventArgs&) { j.Add("opening"); });
  ad.OnAdFailedToShow.Add(
      [&j](RewardedAd&, const AdFailedEventArgs& e) { j.Add("failed to show: " + e.error.message); });
  ad.OnUserEarnedReward.Add([&j](RewardedAd&, const Reward& r) { j.Add("earned " + r.Type); });
  ad.OnAdClosed.Add([&j](RewardedAd&, const AdEventArgs&) { j.Add("closed"); });
}

// One row of the outcome table. The setting text is pasted into a network step, so it must be
// valid inside the braces, such as "outcome: skip" or "fill: false".
struct OutcomeCase {
  const char* name;
  const char* kind;     // interstitial or rewarded
  const char* setting;  // the rest of the step
  Lines expected;       // everything reported, load to the end
  double endsAfter;     // seconds after Show when the last notification came (< 0: at once)
};

class MobileOutcomesOnSdkThread : public ::testing::TestWithParam<OutcomeCase> {};

}  // namespace

// Each outcome reports exactly its notifications, at the time the settings give, all on the
// SDK thread (the default for the mobile SDK).
TEST_P(MobileOutcomesOnSdkThread, ReportsExactlyTheExpectedNotifications) {
  const OutcomeCase& c = GetParam();
  AdsWorld w;
  // The case's own setting goes last, after the shared timings. Show, skip and close times differ
  // on purpose: an ad that finishes ends after 5 s, a skipped one after 3 and one closed early
  // after 1, so endsAfter also proves which timing was used.
  w.Set(std::string("{kind: ") + c.kind + ", latency: 0.5, show: 5, skip_after: 3, close_after: 1, " + c.setting + "}");
  Journal j;
  // Just one of the two pointers gets set. The lambda falls back to the rewarded ad without a null
  // check, so it must not be called before the branch below has created one of them.
  std::unique_ptr<InterstitialAd> interstitial;
  std::unique_ptr<RewardedAd> rewarded;
  auto isLoaded = [&] { return interstitial ? interstitial->IsLoaded() : rewarded->IsLoaded(); };
  if (std::string(c.kind) == "interstitial") {
    interstitial = std::make_unique<InterstitialAd>(SampleAdUnits::Interstitial);
    Watch(*interstitial, j);
    interstitial->LoadAd(AdRequest::Builder().Build());
  } else {
    rewarded = std::make_unique<RewardedAd>(SampleAdUnits::Rewarded);
    Watch(*rewarded, j);
    rewarded->LoadAd(AdRequest::Builder().Build());
  }
  // Brackets the 0.5 s latency: at 0.4 s nothing may have arrived, and the further 0.2 s brings
  // the clock to 0.6 s, when the load has been answered one way or the other.
  w.Real(0.4);
  EXPECT_TRUE(j.lines().empty()) << "nothing before the load latency";
  EXPECT_FALSE(isLoaded());
  w.Real(0.2);
  // The no-fill cases are not loaded here, so they skip the show and go straight to the final
  // comparison.
  if (isLoaded()) {
    if (interstitial)
      interstitial->Show();
    else
      rewarded->Show();
    EXPECT_FALSE(isLoaded()) << "a shown ad is used up";
    // A failed show has endsAfter -1 and never reaches the screen, so there is nothing to look at
    // in between. For a finished ad the wait is 5 - 0.1 = 4.9 s, just short of the end, when
    // "closed" must not have been reported yet.
    if (c.endsAfter > 0) {
      w.Real(c.endsAfter - 0.1);
      EXPECT_EQ(j.lines(), (Lines{"loaded", "opening"})) << "the ad is still on screen";
      EXPECT_TRUE(w.overlay().showing);
    }
  }
  w.Real(30);  // long after: nothing more arrives
  EXPECT_EQ(j.lines(), c.expected);
  // Compares a count with the length of the list: a single line reported on the main thread would
  // make the count too small.
  EXPECT_EQ(j.offMainCount(), static_cast<int>(c.expected.size())) << "every report came on the SDK thread";
  EXPECT_FALSE(w.overlay().showing);
}

// Both kinds go through the same five outcomes. Only the finished rewarded ad earns, and the
// reward must come before "closed". Skipping or closing early still opens and closes the ad, but
// pays nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, MobileOutcomesOnSdkThread,
    ::testing::Values(
        OutcomeCase{"InterstitialFinish", "interstitial", "outcome: finish", {"loaded", "opening", "closed"}, 5},
        OutcomeCase{"InterstitialSkip", "interstitial", "outcome: skip", {"loaded", "opening", "closed"}, 3},
        OutcomeCase{
            "InterstitialCloseEarly", "interstitial", "outcome: close_early", {"loaded", "opening", "closed"}, 1},
        OutcomeCase{"InterstitialFail",
                    "interstitial",
                    "outcome: fail",
                    {"loaded", "failed to show: the ad failed to show"},
                    -1},
        OutcomeCase{"InterstitialNoFill", "interstitial", "fill: false", {"failed to load: No fill"}, -1},
        OutcomeCase{
            "RewardedFinish", "rewarded", "outcome: finish", {"loaded", "opening", "earned coins", "closed"}, 5},
        OutcomeCase{"RewardedSkip", "rewarded", "outcome: skip", {"loaded", "opening", "closed"}, 3},
        OutcomeCase{"RewardedCloseEarly", "rewarded", "outcome: close_early", {"loaded", "opening", "closed"}, 1},
        OutcomeCase{
            "RewardedFail", "rewarded", "outcome: fail", {"loaded", "failed to show: the ad failed to show"}, -1},
        OutcomeCase{"RewardedNoFill", "rewarded", "fill: false", {"failed to load: No fill"}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

// An early Show is refused without cancelling the load in progress: the ad still arrives at 4 s
// and can be shown then.
TEST(MobileAds, SlowLoadCountsAsNotLoadedUntilItArrives) {
  AdsWorld w;
  w.Set("{kind: rewarded, latency: 4}");
  Journal j;
  RewardedAd ad(SampleAdUnits::Rewarded);
  Watch(ad, j);
  ad.LoadAd(AdRequest{});
  w.Real(3.9);
  EXPECT_FALSE(ad.IsLoaded());
  ad.Show();  // the game asked too early: refused, reported, nothing on screen
  // Long enough for the refusal to be delivered, yet only 3.95 s in, so "loaded" cannot be in the
  // list. The later 0.2 s passes the 4 s latency.
  w.Real(0.05);
  EXPECT_EQ(j.lines(), (Lines{"failed to show: the ad is not loaded"}));
  EXPECT_FALSE(w.overlay().showing);
  w.Real(0.2);
  EXPECT_TRUE(ad.IsLoaded());
  EXPECT_EQ(j.lines().back(), "loaded");
}

// An ad object is good for one showing. After that both Show and LoadAd answer with a failure
// notification, and the game has to create a new object.
TEST(MobileAds, UsedAdRefusesSecondLoadAndSecondShow) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0, show: 1}");
  Journal j;
  InterstitialAd ad(SampleAdUnits::Interstitial);
  Watch(ad, j);
  ad.LoadAd(AdRequest{});
  // With latency 0 a single world step is enough for the load to complete.
  w.world.Step(1);
  ad.Show();
  // Two seconds outlast the 1 s show, so the second Show below is refused because the ad is used
  // up and not because it is still on screen.
  w.Real(2);
  // Drops the lines of the first showing, leaving just the two refusals to compare, in the order
  // of the calls.
  j.Clear();
  ad.Show();
  ad.LoadAd(AdRequest{});
  w.Real(1);
  EXPECT_EQ(j.lines(), (Lines{"failed to show: the ad has already been shown",
                              "failed to load: this ad has been shown; create a new ad object to load another"}));
}

// The screen is shared by all kinds of full-screen ad, so an interstitial also blocks a rewarded
// ad. Only the second ad is watched, which keeps the first one's lines out of the journal.
TEST(MobileAds, SecondAdWhileOneIsOnScreenFailsToShow) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0}");
  w.Set("{kind: rewarded, latency: 0}");
  Journal j;
  InterstitialAd first(SampleAdUnits::Interstitial);
  RewardedAd second(SampleAdUnits::Rewarded);
  Watch(second, j);
  first.LoadAd(AdRequest{});
  second.LoadAd(AdRequest{});
  w.world.Step(1);
  first.Show();
  second.Show();
  w.world.Step(1);
  EXPECT_EQ(j.lines(), (Lines{"loaded", "failed to show: another ad is on screen"}));
  // The refused ad must not have replaced the one on screen.
  EXPECT_EQ(w.overlay().kind, AdKind::Interstitial);
}

TEST(MobileAds, DestroyedAdReportsNothingMoreAndLeavesTheScreen) {
  AdsWorld w;
  Journal j;
  auto loading = std::make_unique<InterstitialAd>(SampleAdUnits::Interstitial);
  Watch(*loading, j);
  loading->LoadAd(AdRequest{});
  // Destroyed before any time has passed, while its load is still pending.
  loading->Destroy();
  auto showing = std::make_unique<RewardedAd>(SampleAdUnits::Rewarded);
  Watch(*showing, j);
  showing->LoadAd(AdRequest{});
  w.Real(1);
  ASSERT_TRUE(showing->IsLoaded());
  showing->Show();
  w.Real(1);
  ASSERT_TRUE(w.overlay().showing);
  // Clears the load and opening lines, so whatever the last check finds was reported after the
  // shown ad's object was gone.
  j.Clear();
  showing.reset();  // the game dropped the ad object while it was on screen
  EXPECT_FALSE(w.overlay().showing);
  // Deleting an object that was already destroyed by hand must be quiet too.
  loading.reset();
  w.Real(10);
  EXPECT_TRUE(j.lines().empty());
}

// The refusal arrives through OnAdFailedToLoad, like a no-fill, so a game can handle both in one
// place.
TEST(MobileAds, EmptyUnitIdFailsToLoad) {
  AdsWorld w;
  Journal j;
  InterstitialAd ad("");
  Watch(ad, j);
  ad.LoadAd(AdRequest{});
  w.world.Step(1);
  EXPECT_EQ(j.lines(), (Lines{"failed to load: the ad unit id is empty"}));
}

TEST(MobileAds, InitializeCompletesAfterItsLatencyAndKeepsTheConfiguration) {
  AdsWorld w;
  // Reporting on the main thread lets the callback raise a plain int that the test reads without a
  // lock.
  w.Set("{kind: init, latency: 1, thread: main}");
  MobileAds::SetiOSAppPauseOnBackground(true);
  MobileAds::SetRequestConfiguration(RequestConfiguration::Builder()
                                         .SetTestDeviceIds({"SIMULATOR"})
                                         .SetTagForChildDirectedTreatment(TagForChildDirectedTreatment::Unspecified)
                                         .build());
  int completions = 0;
  // Counts completions instead of setting a flag, so a second call would be noticed. The checks at
  // 0.9 s and 1.1 s bracket the 1 s latency.
  MobileAds::Initialize([&](const InitializationStatus& s) {
    ++completions;
    EXPECT_EQ(s.getAdapterStatusMap().size(), 1u);
  });
  w.Real(0.9);
  EXPECT_EQ(completions, 0);
  EXPECT_FALSE(MobileAds::isInitialized());
  w.Real(0.2);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(MobileAds::isInitialized());
  // Both settings were made before Initialize and must survive it.
  EXPECT_TRUE(MobileAds::iOSAppPauseOnBackground());
  EXPECT_EQ(MobileAds::GetRequestConfiguration().TestDeviceIds, (std::vector<std::string>{"SIMULATOR"}));
  // A test device makes every ad a test ad, whatever its unit.
  InterstitialAd ad("live/interstitial");
  ad.LoadAd(AdRequest{});
  w.Real(1);
  ad.Show();
  EXPECT_TRUE(w.overlay().testAd);
}

// A handler bound to a behaviour is tied to that behaviour's life: once it is destroyed its entry
// drops out, without the game removing it.
TEST(MobileAds, HandlerOfADestroyedBehaviourIsSkipped) {
  AdsWorld w;
  w.Set("{kind: interstitial, latency: 0, thread: main}");
  struct Listener : host::Behaviour {
    int calls = 0;
    void OnLoaded(InterstitialAd&, const AdEventArgs&) { ++calls; }
  };
  auto& go = w.world.Create("Listener");
  auto* listener = go.AddComponent<Listener>();
  InterstitialAd ad(SampleAdUnits::Interstitial);
  ad.OnAdLoaded.Add(listener, &Listener::OnLoaded);
  // Adding the same handler twice makes two entries and Remove takes out one, so the load below
  // calls OnLoaded once.
  ad.OnAdLoaded.Add(listener, &Listener::OnLoaded);
  EXPECT_TRUE(ad.OnAdLoaded.Remove(listener, &Listener::OnLoaded));  // one of the two
  ad.LoadAd(AdRequest{});
  w.world.Step(1);
  EXPECT_EQ(listener->calls, 1);
  // The listener pointer is not read after this. The rest of the test looks at the event's size
  // and reloads the ad.
  host::Destroy(go);
  w.world.Step(1);
  EXPECT_EQ(ad.OnAdLoaded.size(), 0u);  // the remaining entry no longer counts
  ad.LoadAd(AdRequest{});               // reload of a loaded, unshown ad is allowed
  w.world.Step(2);                      // and must not call into the destroyed behaviour
}

// ---- banners ------------------------------------------------------------------------------

TEST(Banner, CreatedHiddenStaysHiddenUntilShown) {
  AdsWorld w;
  w.Set("{kind: banner, latency: 0.5}");
  Journal j;
  BannerView banner(SampleAdUnits::Banner,
                    AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
                    AdPosition::Bottom);
  banner.OnBannerAdLoaded.Add([&](BannerView&, const AdEventArgs&) { j.Add("loaded"); });
  banner.LoadAd(AdRequest{});
  // Hiding while the load is pending must stick: the ad still loads and reports it, but does not
  // put itself on screen.
  banner.Hide();
  w.Real(2);
  EXPECT_EQ(j.lines(), (Lines{"loaded"}));
  EXPECT_TRUE(banner.isLoaded());
  EXPECT_FALSE(banner.isShown());
  EXPECT_TRUE(w.net.presentation().banners.empty());

  // The banner is already loaded, so Show puts it on screen at once, without a world step.
  banner.Show();
  ASSERT_EQ(w.net.presentation().banners.size(), 1u);
  const BannerStrip& strip = w.net.presentation().banners[0];
  // 1080 x 1920 pixels is 360 points wide: a full-width adaptive banner is 56 points high.
  EXPECT_EQ(strip.width, 1080);
  // 1080 pixels over 360 points is 3 pixels a point, so 56 points become 168 pixels, and the
  // bottom position puts the top edge at 1920 - 168 = 1752.
  EXPECT_EQ(strip.height, 168);
  EXPECT_EQ(strip.x, 0);
  EXPECT_EQ(strip.y, 1920 - 168);
  EXPECT_TRUE(strip.testAd);

  banner.Hide();
  EXPECT_TRUE(w.net.presentation().banners.empty());
  // Hide and Show can alternate without a new load, but after Destroy a Show has no effect.
  banner.Show();
  banner.Destroy();
  banner.Show();
  EXPECT_TRUE(w.net.presentation().banners.empty());
}

// Without a Hide, a banner appears by itself when its load completes.
TEST(Banner, ShowsOnLoadUnlessHiddenAndSitsWhereItWasPlaced) {
  AdsWorld w;
  BannerView big("live/big", AdSize::MediumRectangle, AdPosition::BottomLeft);
  big.LoadAd(AdRequest{});
  EXPECT_TRUE(w.net.presentation().banners.empty()) << "nothing on screen while loading";
  w.Real(1);
  ASSERT_EQ(w.net.presentation().banners.size(), 1u);
  const BannerStrip& strip = w.net.presentation().banners[0];
  EXPECT_EQ(strip.x, 0);
  // At 3 pixels a point, 900 x 750 pixels is a rectangle of 300 x 250 points.
  EXPECT_EQ(strip.width, 900);
  EXPECT_EQ(strip.height, 750);
  EXPECT_EQ(strip.y, 1920 - 750);
  EXPECT_FALSE(strip.testAd);
  // At 720 pixels wide a point is 2 pixels, so the same 300 points become 600. The strip follows
  // the new size without a reload, and it is fetched again instead of being read through the older
  // reference.
  w.net.SetScreenSize(720, 1280);
  EXPECT_EQ(w.net.presentation().banners[0].width, 600);
}

TEST(Banner, NoFillReportsAndShowsNothing) {
  AdsWorld w;
  w.Set("{kind: banner, fill: false}");
  Journal j;
  BannerView banner(SampleAdUnits::Banner, AdSize::Banner, AdPosition::Top);
  banner.OnBannerAdLoadFailed.Add([&](BannerView&, const AdFailedEventArgs& e) { j.Add(e.error.message); });
  banner.LoadAd(AdRequest{});
  // Even an explicit Show must not put an empty strip on screen when the load fails.
  banner.Show();
  w.Real(2);
  EXPECT_EQ(j.lines(), (Lines{"No fill"}));
  EXPECT_TRUE(w.net.presentation().banners.empty());
}

// ---- rewarded interstitial ---------------------------------------------------------------

struct RewardedInterstitialCase {
  const char* name;
  const char* setting;
  Lines expected;
};

class RewardedInterstitialOnSdkThread : public ::testing::TestWithParam<RewardedInterstitialCase> {};

// This kind has no ad object to load: a static LoadAd hands over either a finished ad or an error.
TEST_P(RewardedInterstitialOnSdkThread, LoadsThroughItsCallbackAndReportsTheShow) {
  const auto& c = GetParam();
  AdsWorld w;
  w.Set(std::string("{kind: rewarded_interstitial, latency: 0.5, show: 4, skip_after: 2, close_after: 1, ") +
        c.setting + "}");
  Journal j;
  // Holds the ad beyond the callback. It stays null on a no-fill, which skips the show below.
  std::shared_ptr<RewardedInterstitialAd> kept;
  // The step names no thread, yet the load callback is expected on the main thread.
  bool callbackOnMain = false;
  const auto mainId = std::this_thread::get_id();
  RewardedInterstitialAd::LoadAd(
      SampleAdUnits::RewardedInterstitial, AdRequest{},
      [&](std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error) {
        callbackOnMain = std::this_thread::get_id() == mainId;
        if (error) {
          j.Add("load error: " + error->message);
          return;
        }
        j.Add("load ok");
        kept = ad;
        ad->OnAdDidPresentFullScreenContent.Add(
            [&](RewardedInterstitialAd&, const AdEventArgs&) { j.Add("presented"); });
        ad->OnAdDidDismissFullScreenContent.Add(
            [&](RewardedInterstitialAd&, const AdEventArgs&) { j.Add("dismissed"); });
        ad->OnAdFailedToPresentFullScreenContent.Add(
            [&](RewardedInterstitialAd&, const AdFailedEventArgs&) { j.Add("failed to present"); });
      });
  w.Real(1);
  EXPECT_TRUE(callbackOnMain);
  if (kept) {
    EXPECT_TRUE(kept->CanShow());
    // The reward comes through the callback given to Show, not through an event. CanShow turns
    // false at once, before the ad has ended.
    kept->Show([&](const Reward&) { j.Add("earned"); });
    EXPECT_FALSE(kept->CanShow());
  }
  w.Real(10);
  EXPECT_EQ(j.lines(), c.expected);
}

// Skip and close early give the same list, though they end at different times (2 s and 1 s).
INSTANTIATE_TEST_SUITE_P(
    Cases, RewardedInterstitialOnSdkThread,
    ::testing::Values(
        RewardedInterstitialCase{"Finish", "outcome: finish", {"load ok", "presented", "earned", "dismissed"}},
        RewardedInterstitialCase{"Skip", "outcome: skip", {"load ok", "presented", "dismissed"}},
        RewardedInterstitialCase{"CloseEarly", "outcome: close_early", {"load ok", "presented", "dismissed"}},
        RewardedInterstitialCase{"Fail", "outcome: fail", {"load ok", "failed to present"}},
        RewardedInterstitialCase{"NoFill", "fill: false", {"load error: No fill"}}),
    [](const auto& info) { return std::string(info.param.name); });
