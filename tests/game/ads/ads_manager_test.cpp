// The ad manager: set-up, interstitial fallback between the two networks, banners, links,
// the single instance, and the not-available notice.
#include <gtest/gtest.h>

#include "ads_world.h"
#include "host/ads/banner_view.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/mobile_ads.h"
#include "host/ads/rewarded_ad.h"
#include "host/app/application.h"
#include "host/app/screen.h"
#include "host/scene/scene_service.h"
#include "host/ui/ui_system.h"

using namespace ads_test;

namespace {

// The tests, all but the geometry one, build an AdsWorld, whose simulated networks answer after
// 0.05 s and whose ads run for 1 s. Fill and outcome are set before Start, because Start advances
// half a second and the first loads happen in that time. A test then calls the manager, advances
// the world and reads the result from the log, the overlay or the manager's getters. Calls that
// depend on an ad callback need that advance before their result can be checked.
TEST(AdsManager, FirstFrameSetsUpBothNetworks) {
  AdsWorld w;
  AdsManager& a = w.Start(/*testMode=*/true);
  // Start filled these fields with ids such as unit/smart; in test mode the first frame has
  // replaced them with the sample units, while the Vidora placements below keep the values they
  // were given.
  EXPECT_EQ(a.AdmobSmartBannerIDAndroid, host::ads::SampleAdUnits::Banner);
  EXPECT_EQ(a.AdmobBigBannerIDAndroid, host::ads::SampleAdUnits::Banner);
  EXPECT_EQ(a.AdmobInterstitialIDAndroid, host::ads::SampleAdUnits::Interstitial);
  EXPECT_EQ(a.AdmobRewardVideoIDAndroid, host::ads::SampleAdUnits::Rewarded);
  EXPECT_EQ(a.VidoraInterstitialPlacement(), "video");
  EXPECT_EQ(a.VidoraRewardedPlacement(), "rewardedVideo");
  EXPECT_EQ(a.TestMode, host::Application::isDebugBuild());
  EXPECT_EQ(host::Screen::sleepTimeout(), host::SleepTimeout::NeverSleep);
  EXPECT_TRUE(host::ads::MobileAds::iOSAppPauseOnBackground());
  EXPECT_EQ(host::ads::MobileAds::GetRequestConfiguration().TestDeviceIds, std::vector<std::string>{"SIMULATOR"});
  EXPECT_TRUE(host::ads::VideoAds::isInitialized());
  // The SDK's completion reached the main thread and made the four requests.
  ASSERT_TRUE(a.BannerViewBig() && a.BannerViewSmart() && a.Interstitial() && a.AdmobRewardAd());
  EXPECT_TRUE(a.BannerViewBig()->isHidden());
  EXPECT_TRUE(a.BannerViewSmart()->isHidden());
  EXPECT_EQ(a.BannerViewBig()->size(), host::ads::AdSize::MediumRectangle);
  EXPECT_EQ(a.BannerViewBig()->position(), host::ads::AdPosition::BottomLeft);
  EXPECT_EQ(a.BannerViewSmart()->position(), host::ads::AdPosition::Bottom);
  // Exactly one request of each kind: a second set-up pass or an early retry would raise the
  // count.
  EXPECT_EQ(w.world.log().Count("Requesting new interstital"), 1u);
  EXPECT_EQ(w.world.log().Count("Requesting for rewarded base video"), 1u);
  a.AdmobShowBigBanner();
  EXPECT_TRUE(a.BannerViewBig()->isShown());
  a.AdmobShowSmartBanner();  // has no effect
  EXPECT_FALSE(a.BannerViewSmart()->isShown());
}

TEST(AdsManager, BannerOperationsBeforeTheirRequestDoNothing) {
  AdsWorld w;
  host::GameObject& go = w.world.Create("Ads");
  // No world step follows, so the first frame never runs and no banner exists; the three calls
  // below must cope with null views and must not create one.
  AdsManager& a = *go.AddComponent<AdsManager>();  // not started yet
  a.AdmobShowBigBanner();
  a.AdmobHideSmartBanner();
  a.AdmobDestroyBigBanner();
  EXPECT_EQ(a.BannerViewBig(), nullptr);
}

// One row of the fallback table. In AdmobFallsBackToVideo, for example, video fills and mobile
// does not: AdmobShowInterstitial requests a new mobile ad, logs the fallback and shows the video
// one, so shows is 2 and requestsMobile is true.
struct FallbackCase {
  const char* name;
  bool videoFills, mobileFills;
  bool levelComplete;              // AdOnLevelComplete, else AdmobShowInterstitial
  int shows;                       // 0 none, 1 mobile, 2 video
  bool requestsMobile;             // a new mobile interstitial is requested
  std::vector<std::string> lines;  // in this order
};

class InterstitialFallback : public ::testing::TestWithParam<FallbackCase> {};

TEST_P(InterstitialFallback, ShowsTheRightNetworkAndLogs) {
  const FallbackCase& c = GetParam();
  AdsWorld w;
  // Both fills are set before Start, since the loads made there decide which network has an ad
  // ready when the show call comes.
  w.Fill(Network::Video, AdKind::Interstitial, c.videoFills);
  w.Fill(Network::Mobile, AdKind::Interstitial, c.mobileFills);
  AdsManager& a = w.Start();
  // Start has already logged its own interstitial request; left in the log, that line would make
  // the requestsMobile check true in every case.
  w.world.log().Clear();
  if (c.levelComplete)
    a.AdOnLevelComplete();
  else
    a.AdmobShowInterstitial();
  // A single step is far shorter than the 2 s wait before a failed load is retried, so a request
  // found below comes from the show call and not from the retry.
  w.world.Step();
  EXPECT_EQ(w.Showing(Network::Mobile), c.shows == 1);
  EXPECT_EQ(w.Showing(Network::Video), c.shows == 2);
  auto lines = w.world.log().Lines();
  // The cursor only moves forward, so the wanted lines must appear in order, though others may lie
  // between them. It stays on a match, so a line listed twice would be satisfied by one entry.
  // After a missing line it rests at the end, and the lines after it fail too.
  size_t at = 0;
  for (const std::string& want : c.lines) {
    while (at < lines.size() && lines[at].text != want) ++at;
    EXPECT_LT(at, lines.size()) << "missing, or out of order: " << want;
  }
  EXPECT_EQ(w.world.log().Contains("Requesting new interstital"), c.requestsMobile);
}

// The two rows with both networks filled differ in the call alone: level complete tries video
// first and ends at 2, the Admob call tries mobile first and ends at 1. The lambda turns each name
// into a test name, so names must be unique and hold no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, InterstitialFallback,
                         ::testing::Values(FallbackCase{"LevelCompletePrefersVideo", true, true, true, 2, false, {}},
                                           FallbackCase{
                                               "LevelCompleteFallsBackToMobile", false, true, true, 1, false, {}},
                                           FallbackCase{"LevelCompleteNeither",
                                                        false,
                                                        false,
                                                        true,
                                                        0,
                                                        true,
                                                        {"Interstitial is not loaded", "Requesting new interstital"}},
                                           FallbackCase{"AdmobFirst", true, true, false, 1, false, {}},
                                           FallbackCase{"AdmobFallsBackToVideo",
                                                        true,
                                                        false,
                                                        false,
                                                        2,
                                                        true,
                                                        {"Requesting new interstital",
                                                         "Admob Interstitial is not loaded, showing Vidora Int"}},
                                           FallbackCase{"AdmobNeither",
                                                        false,
                                                        false,
                                                        false,
                                                        0,
                                                        true,
                                                        {"Requesting new interstital",
                                                         "Admob Interstitial is not loaded, showing Vidora Int",
                                                         "Vidora Interstitial is not ready"}}),
                         [](const auto& info) { return info.param.name; });

TEST(AdsManager, VideoInterstitialResultsOnlyLog) {
  struct Row {
    ViewerOutcome outcome;
    host::LogLevel level;
    const char* line;
  };
  // The Finish line is the beginning of the other two, so the level is checked along with the text
  // to tell the outcomes apart.
  for (Row r : {Row{ViewerOutcome::Finish, host::LogLevel::Info, "Vidora Interstitial"},
                Row{ViewerOutcome::Skip, host::LogLevel::Warning, "Vidora Interstitial Skipp"},
                Row{ViewerOutcome::Fail, host::LogLevel::Error, "Vidora Interstitial Fail"}}) {
    // A new world for each row keeps one outcome's lines out of the next row's log.
    AdsWorld w;
    w.Outcome(Network::Video, AdKind::Interstitial, r.outcome);
    AdsManager& a = w.Start();
    a.ShowVidoraInterstitial();
    w.world.AdvanceReal(2.0);
    EXPECT_TRUE(w.world.log().Contains(r.level, r.line)) << r.line;
  }
}

TEST(AdsManager, ClosedMobileInterstitialRequestsTheNextOne) {
  AdsWorld w;
  // With no video ad to fall back on, what gets shown can only be the mobile interstitial whose
  // close is awaited.
  w.Fill(Network::Video, AdKind::Interstitial, false);
  AdsManager& a = w.Start();
  host::ads::InterstitialAd* first = a.Interstitial();
  a.AdmobShowInterstitial();
  w.world.AdvanceReal(2.0);  // 1 s ad, closed on the SDK thread, handed over, next requested
  // One request from Start and one after the close.
  EXPECT_EQ(w.world.log().Count("Requesting new interstital"), 2u);
  // Only the address is compared: the manager has moved on to another ad by now, so first must not
  // be dereferenced.
  EXPECT_NE(a.Interstitial(), first);
  EXPECT_TRUE(a.Interstitial()->IsLoaded());
}

TEST(AdsManager, RateUsOpensTheStorePageWithTheIdentifierEncoded) {
  struct Row {
    const char* id;
    const char* address;
  };
  // The identifier is percent-encoded as a query value: in a&b=c#d the & becomes %26, the = %3D
  // and the # %23. Left raw, the & would start another parameter and the # would cut off the rest
  // as a fragment. An empty identifier still gives an address.
  for (Row r : {Row{"com.strandfall.game", "https://play.google.com/store/apps/details?id=com.strandfall.game"},
                Row{"", "https://play.google.com/store/apps/details?id="},
                Row{"a&b=c#d", "https://play.google.com/store/apps/details?id=a%26b%3Dc%23d"}}) {
    AdsWorld w;
    AdsManager& a = w.Start();
    // Changed after Start, so the address has to be built from the field at the time of the call.
    a.bundleIdentifierAndroid = r.id;
    EXPECT_EQ(a.RateUsAddress(), r.address);
    a.OnRateUs();
    EXPECT_TRUE(w.world.Logged(std::string("OpenURL: ") + r.address)) << r.id;
  }
}

TEST(AdsManager, MoreGamesOpensItsAddress) {
  AdsWorld w;
  AdsManager& a = w.Start();
  a.OnMoreGames();
  EXPECT_TRUE(w.world.Logged("OpenURL: https://example.com/more"));
}

TEST(AdsManager, ALaterManagerNeverBecomesTheInstanceAndTheFirstSurvivesSceneLoads) {
  AdsWorld w;
  AdsManager& first = w.Start();
  host::GameObject& second = w.world.Create("AdsManager2");
  // The step below destroys the duplicate's object, so it is watched through a Ref, which then
  // tests false; the plain reference must not be used after that.
  host::Ref<host::GameObject> secondRef = second;
  second.AddComponent<AdsManager>();
  w.world.Step();
  EXPECT_EQ(AdsManager::instance.get(), &first);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(w.world.log().Count("Requesting new interstital"), 1u);  // the duplicate set up nothing

  host::SceneService::Get().SetBuildList({"Empty"});
  // The manager was made before this scene existed, so still being the instance after the switch
  // shows that it does not depend on the active scene.
  host::Scene& next = w.world.engine().CreateScene("Next");
  host::SceneService::Get().Activate(next);
  w.world.Step();
  EXPECT_EQ(AdsManager::instance.get(), &first);
}

TEST(AdsManager, NoticeBoxGeometry) {
  struct Row {
    int w, h;
    float x, y;
  };
  // Each offset is half the screen side, rounded down, less 200: 1280 / 2 - 200 = 440 and 720 / 2
  // - 200 = 160. The odd sizes pin the rounding, as 1081 halves to 540 and gives 340. The box is
  // 400 wide, so it is centred across, but at 150 high its middle sits 125 above the screen's.
  for (Row r :
       {Row{1080, 1920, 340, 760}, Row{1081, 1920, 340, 760}, Row{1280, 720, 440, 160}, Row{1081, 1921, 340, 760}}) {
    AdsManager::NoticeBox b = AdsManager::NoticeBoxFor(r.w, r.h);
    EXPECT_EQ(b.x, r.x) << r.w;
    EXPECT_EQ(b.y, r.y) << r.h;
    EXPECT_EQ(b.width, 400);
    EXPECT_EQ(b.height, 150);
  }
}

TEST(AdsManager, NoticeIsDrawnUntilTwoRealSecondsAfterItWasLastRaised) {
  AdsWorld w;
  // With neither network able to fill a rewarded ad, the request below has nothing to show and
  // raises the notice.
  w.Fill(Network::Mobile, AdKind::Rewarded, false);
  w.Fill(Network::Video, AdKind::Rewarded, false);
  AdsManager& a = w.Start();
  host::Time::SetTimeScale(0);  // the clearing runs on real time
  a.RewardedVideoAds(2);
  w.world.Step();
  const auto& gui = host::UISystem::Get().guiCommands();
  ASSERT_EQ(gui.size(), 1u);
  EXPECT_EQ(gui[0].text, "Video Not Avaiable!\n Try again later");
  EXPECT_EQ(gui[0].style.fontSize, 40);
  EXPECT_EQ(gui[0].rect, host::Rect(440, 160, 400, 150));  // headless screen 1280 x 720
  w.world.AdvanceReal(1.5);
  a.RewardedVideoAds(2);  // raised again: the notice now lasts until 2 s from here
  // Now 2.5 s after the first raise but 1 s after the second: a clearing still pending from the
  // first would have removed the notice at 2 s. The next advance reaches 2.1 s after the second
  // raise, just past the limit.
  w.world.AdvanceReal(1.0);
  EXPECT_TRUE(a.ShowError());
  w.world.AdvanceReal(1.1);
  EXPECT_FALSE(a.ShowError());
  // The flag is already off; one more frame is needed for the drawn commands to be rebuilt without
  // the notice.
  w.world.Step();
  EXPECT_TRUE(host::UISystem::Get().guiCommands().empty());
}

}  // namespace
