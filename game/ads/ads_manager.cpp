/*
 * Runs the game's banner, interstitial and rewarded ads from one component that survives scene
 * changes. Start configures the SDKs, and the end of initialisation issues the first requests on
 * the main thread. An interstitial or rewarded request builds a new ad object, wires its events
 * through RelayToUpdate and loads it; closing or a failed show leads back to that request, while a
 * failed load waits first, with a doubling delay. Rewarded views from both networks meet in
 * OnVideoReward, which turns the stored rewardType into one event. When no rewarded ad is ready,
 * showError makes OnGUI draw a notice until a coroutine clears it.
 */
#include "game/ads/ads_manager.h"

#include <algorithm>
#include <cstdio>

#include "host/ads/banner_view.h"
#include "host/ads/interstitial_ad.h"
#include "host/ads/main_thread_executor.h"
#include "host/ads/mobile_ads.h"
#include "host/ads/rewarded_ad.h"
#include "host/ads/rewarded_interstitial_ad.h"
#include "host/api/objects.h"
#include "host/app/application.h"
#include "host/app/screen.h"
#include "host/core/log.h"
#include "host/core/type_registry.h"
#include "host/ui/gui.h"

using host::ads::AdEventArgs;
using host::ads::AdFailedEventArgs;
using host::ads::AdPosition;
using host::ads::AdRequest;
using host::ads::AdSize;
using host::ads::MainThreadExecutor;
using host::ads::ShowResult;
using host::ads::VideoAds;

namespace {

// Letters, digits and "-._~" stay; every other byte becomes %XX, so an identifier can only
// ever be the value of "id" and never adds keys or a fragment to the address.
std::string PercentEncode(const std::string& text) {
  std::string out;
  // Unsigned, because a byte above 0x7F held in a signed char would be negative and print as more
  // than two hex digits. The UTF-8 bytes C3 A9 thus become "%C3%A9".
  for (unsigned char c : text) {
    // Explicit ranges give the same answer in any locale, which isalnum would not.
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
                 c == '_' || c == '~';
    if (plain) {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two digits and the terminating zero: "a b&c" becomes
      // "a%20b%26c".
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

AdRequest FreshRequest() { return AdRequest::Builder().Build(); }

// The SDK may raise an ad's events on its own thread: each is handed to the next Update on the
// main thread, and dropped there if the manager has been destroyed meanwhile.
template <class Ad, class Args, class Handle>
void RelayToUpdate(host::ads::Notification<Ad&, const Args&>& event, host::Ref<AdsManager> self, Handle handle) {
  event.Add([self, handle](Ad&, const Args& args) {
    // The arguments are copied into the task, since the reference need not last beyond the event.
    // The ad itself is not passed on; a handler that must know which ad spoke captures a pointer
    // for that.
    MainThreadExecutor::ExecuteInUpdate([self, handle, args] {
      if (AdsManager* m = self.get()) handle(*m, args);
    });
  });
}

}  // namespace

// Constructor and destructor are defined here, where the ad headers are included, so the members
// that own ads are destroyed with the full class definitions in view.
AdsManager::AdsManager() = default;
AdsManager::~AdsManager() = default;

// A copy (an instantiated template) carries the authored configuration only, never SDK objects.
AdsManager::AdsManager(const AdsManager& o)
    : host::Behaviour(o),
      bundleIdentifierAndroid(o.bundleIdentifierAndroid),
      AdmobSmartBannerIDAndroid(o.AdmobSmartBannerIDAndroid),
      AdmobBigBannerIDAndroid(o.AdmobBigBannerIDAndroid),
      AdmobInterstitialIDAndroid(o.AdmobInterstitialIDAndroid),
      AdmobRewardVideoIDAndroid(o.AdmobRewardVideoIDAndroid),
      vidoraIDAndroid(o.vidoraIDAndroid),
      vidoraInterstitialAndroid(o.vidoraInterstitialAndroid),
      vidoraRewardedAndroid(o.vidoraRewardedAndroid),
      moreGamesPlay(o.moreGamesPlay),
      storeHost(o.storeHost),
      TestMode(o.TestMode) {}

// A new authored field needs a line here and one in the copy constructor. rewardType and showError
// are registered but not copied: they are running state, and a copy starts with their defaults.
void AdsManager::Reflect(host::TypeBuilder<AdsManager>& t) {
  t.Field("bundleIdentifierAndroid", &AdsManager::bundleIdentifierAndroid)
      .Field("AdmobSmartBannerIDAndroid", &AdsManager::AdmobSmartBannerIDAndroid)
      .Field("AdmobBigBannerIDAndroid", &AdsManager::AdmobBigBannerIDAndroid)
      .Field("AdmobInterstitialIDAndroid", &AdsManager::AdmobInterstitialIDAndroid)
      .Field("AdmobRewardVideoIDAndroid", &AdsManager::AdmobRewardVideoIDAndroid)
      .Field("vidoraIDAndroid", &AdsManager::vidoraIDAndroid)
      .Field("vidoraInterstitialAndroid", &AdsManager::vidoraInterstitialAndroid)
      .Field("vidoraRewardedAndroid", &AdsManager::vidoraRewardedAndroid)
      .Field("moreGamesPlay", &AdsManager::moreGamesPlay)
      .Field("storeHost", &AdsManager::storeHost)
      .Field("TestMode", &AdsManager::TestMode)
      .Field("rewardType", &AdsManager::rewardType)
      .Field("showError", &AdsManager::showError);
  // The strings are the names the methods are registered under; they are separate from the C++
  // identifiers and do not follow a rename by themselves.
  t.Op("AdOnLevelComplete", &AdsManager::AdOnLevelComplete)
      .Op("AdmobShowInterstitial", &AdsManager::AdmobShowInterstitial)
      .Op("ShowVidoraInterstitial", &AdsManager::ShowVidoraInterstitial)
      .Op("AdmobShowOnVidoraFail", &AdsManager::AdmobShowOnVidoraFail)
      .Op("AdmobRequestInterstitial", &AdsManager::AdmobRequestInterstitial)
      .Op("AdmobRequestSmartBanner", &AdsManager::AdmobRequestSmartBanner)
      .Op("AdmobRequestBigBanner", &AdsManager::AdmobRequestBigBanner)
      .Op("AdmobShowSmartBanner", &AdsManager::AdmobShowSmartBanner)
      .Op("AdmobShowBigBanner", &AdsManager::AdmobShowBigBanner)
      .Op("AdmobHideBigBanner", &AdsManager::AdmobHideBigBanner)
      .Op("AdmobHideSmartBanner", &AdsManager::AdmobHideSmartBanner)
      .Op("AdmobDestroyBigBanner", &AdsManager::AdmobDestroyBigBanner)
      .Op("AdmobDestroySmartBanner", &AdsManager::AdmobDestroySmartBanner)
      .Op("Load_NextScene", &AdsManager::Load_NextScene)
      .Op("OnMoreGames", &AdsManager::OnMoreGames)
      .Op("OnRateUs", &AdsManager::OnRateUs)
      .Op("RewardedVideoAds", &AdsManager::RewardedVideoAds)
      .Op("AdmobRequestRewardBasedVideo", &AdsManager::AdmobRequestRewardBasedVideo)
      .Op("AdmobShowRewardVideoAd", &AdsManager::AdmobShowRewardVideoAd)
      .Op("ShowVidoraRewardedAd", &AdsManager::ShowVidoraRewardedAd)
      .Op("OnVideoReward", &AdsManager::OnVideoReward)
      .Op("RequestAndLoadRewardedInterstitialAd", &AdsManager::RequestAndLoadRewardedInterstitialAd)
      .Op("ShowRewardedInterstitialAd", &AdsManager::ShowRewardedInterstitialAd);
}

// ---- set-up ----------------------------------------------------------------------------------

void AdsManager::Awake() {
  host::DontDestroyOnLoad(gameObject());
  // The first manager to wake becomes the instance. A later one, such as the copy in a scene
  // loaded again, removes its own object; Start can still run on it, so the flag is kept for Start
  // to test.
  if (instance) {
    duplicate_ = true;
    host::Destroy(&gameObject());
  } else {
    instance = this;
  }
}

void AdsManager::Start() {
  // A duplicate is on its way out: it must not initialise the SDKs a second time.
  if (duplicate_) return;
  // The sample ids overwrite the fields themselves, and this has to happen before the first
  // requests, which read those fields.
  if (TestMode) {
    AdmobSmartBannerIDAndroid = host::ads::SampleAdUnits::Banner;
    AdmobBigBannerIDAndroid = host::ads::SampleAdUnits::Banner;
    AdmobInterstitialIDAndroid = host::ads::SampleAdUnits::Interstitial;
    AdmobRewardVideoIDAndroid = host::ads::SampleAdUnits::Rewarded;
  }
  // The show methods use these two members, not the authored fields. TestMode does not change the
  // placements.
  vidoraIntertitial = vidoraInterstitialAndroid;
  vidoraRew = vidoraRewardedAndroid;
  host::Screen::SetSleepTimeout(host::SleepTimeout::NeverSleep);
  host::ads::MobileAds::SetiOSAppPauseOnBackground(true);
  host::ads::RequestConfiguration configuration =
      host::ads::RequestConfiguration::Builder()
          .SetTestDeviceIds({"SIMULATOR"})
          .SetTagForChildDirectedTreatment(host::ads::TagForChildDirectedTreatment::Unspecified)
          .build();
  // Set before Initialize, whose completion issues the first requests, so those requests already
  // fall under this configuration.
  host::ads::MobileAds::SetRequestConfiguration(configuration);
  // The completion may come on the SDK's thread: only a hand-over happens there.
  host::Ref<AdsManager> self = this;
  host::ads::MobileAds::Initialize([self](const host::ads::InitializationStatus&) {
    MainThreadExecutor::ExecuteInUpdate([self] {
      AdsManager* m = self.get();
      if (!m) return;
      // Until this point the ad pointers are empty, which is why the show and hide methods test
      // them first.
      m->AdmobRequestBigBanner();
      m->AdmobRequestInterstitial();
      m->AdmobRequestRewardBasedVideo();
      m->AdmobRequestSmartBanner();
    });
  });
  // The ad unit ids were chosen above from the authored value. From here on TestMode tells whether
  // this is a debug build, and that is what the video SDK receives.
  TestMode = host::Application::isDebugBuild();
  if (VideoAds::isSupported()) VideoAds::Initialize(vidoraIDAndroid, TestMode);
}

// ---- banners ---------------------------------------------------------------------------------

void AdsManager::AdmobRequestSmartBanner() {
  // Destroyed explicitly before the pointer is replaced, so taking the old view down does not rest
  // on the wrapper's destructor.
  if (bannerViewSmart) bannerViewSmart->Destroy();
  bannerViewSmart = std::make_unique<host::ads::BannerView>(
      AdmobSmartBannerIDAndroid, AdSize::GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(AdSize::FullWidth),
      AdPosition::Bottom);
  bannerViewSmart->LoadAd(FreshRequest());
  // The banner fills while hidden, so a finished load does not put it on the screen in the middle
  // of play.
  bannerViewSmart->Hide();
}

// Same replace, load and hide sequence as the smart banner, but with a fixed-size rectangle in the
// bottom left corner. AdmobShowBigBanner reveals it.
void AdsManager::AdmobRequestBigBanner() {
  if (bannerViewBig) bannerViewBig->Destroy();
  bannerViewBig =
      std::make_unique<host::ads::BannerView>(AdmobBigBannerIDAndroid, AdSize::MediumRectangle, AdPosition::BottomLeft);
  bannerViewBig->LoadAd(FreshRequest());
  bannerViewBig->Hide();
}

// A call before the first request does nothing and is not remembered: the banner still starts
// hidden once it is requested.
void AdsManager::AdmobShowBigBanner() {
  if (bannerViewBig) bannerViewBig->Show();
}
void AdsManager::AdmobHideBigBanner() {
  if (bannerViewBig) bannerViewBig->Hide();
}
void AdsManager::AdmobHideSmartBanner() {
  if (bannerViewSmart) bannerViewSmart->Hide();
}
void AdsManager::AdmobDestroyBigBanner() {
  if (bannerViewBig) bannerViewBig->Destroy();
}
void AdsManager::AdmobDestroySmartBanner() {
  if (bannerViewSmart) bannerViewSmart->Destroy();
}

// ---- interstitials ---------------------------------------------------------------------------

bool AdsManager::AdmobInterstitialLoaded() const { return interstitial && interstitial->IsLoaded(); }

// Replaces the current interstitial and starts loading the new one. Initialisation, closing, a
// failed show, a due retry and a show that finds nothing loaded lead here.
void AdsManager::AdmobRequestInterstitial() {
  if (interstitial) interstitial->Destroy();
  host::Debug::Log("Requesting new interstital");
  interstitial = std::make_unique<host::ads::InterstitialAd>(AdmobInterstitialIDAndroid);
  host::Ref<AdsManager> self = this;
  // This pointer is an identity tag. The handlers compare it with the current ad and do not
  // dereference it, so it may outlive the ad it names.
  const host::ads::InterstitialAd* sender = interstitial.get();
  // The listeners are attached before LoadAd, so that a result reported at once is not missed.
  RelayToUpdate(interstitial->OnAdClosed, self,
                [sender](AdsManager& m, const AdEventArgs& args) { m.HandleOnAdClosed_Interstitial(sender, args); });
  // The hand-over to Update leaves time for the ad to be replaced; a late success of the old one
  // must not reset the wait of the new one.
  RelayToUpdate(interstitial->OnAdLoaded, self, [sender](AdsManager& m, const AdEventArgs&) {
    if (m.interstitial.get() == sender) m.Loaded(m.interstitialRetry_);
  });
  RelayToUpdate(interstitial->OnAdFailedToLoad, self, [sender](AdsManager& m, const AdFailedEventArgs& args) {
    m.HandleInterstitialFailedToLoad(sender, args.error);
  });
  RelayToUpdate(interstitial->OnAdFailedToShow, self, [sender](AdsManager& m, const AdFailedEventArgs& args) {
    m.HandleInterstitialFailedToShow(sender, args.error);
  });
  // This request takes the place of a waiting retry, which would otherwise fire later and throw
  // away the ad now being loaded.
  CancelRetry(interstitialRetry_);
  interstitial->LoadAd(FreshRequest());
}

// An interstitial can be shown once, so the next is requested on closing and has the time until
// the next show to fill.
void AdsManager::HandleOnAdClosed_Interstitial(const host::ads::InterstitialAd*, const AdEventArgs&) {
  AdmobRequestInterstitial();
}

// Tries the video network first and AdMob second, the reverse of AdmobShowInterstitial.
void AdsManager::AdOnLevelComplete() {
  if (VideoAds::IsReady(vidoraIntertitial)) {
    host::ads::ShowOptions options;
    host::Ref<AdsManager> self = this;
    // The callback may come after the manager is gone, so it holds a Ref and tests it instead of
    // capturing this.
    options.resultCallback = [self](ShowResult r) {
      if (AdsManager* m = self.get()) m->HandleShowResultInterstitial(r);
    };
    VideoAds::Show(vidoraIntertitial, options);
  } else {
    AdmobShowOnVidoraFail();
  }
}

// With nothing loaded, no ad appears this time; the request prepares for a later call.
void AdsManager::AdmobShowOnVidoraFail() {
  if (AdmobInterstitialLoaded()) {
    interstitial->Show();
  } else {
    host::Debug::Log("Interstitial is not loaded");
    AdmobRequestInterstitial();
  }
}

// Tries AdMob first. If it has nothing, a new ad is requested for next time and the video network
// gets this turn through ShowVidoraInterstitial, which does not come back to AdMob as
// AdOnLevelComplete could.
void AdsManager::AdmobShowInterstitial() {
  if (AdmobInterstitialLoaded()) {
    interstitial->Show();
  } else {
    AdmobRequestInterstitial();
    host::Debug::Log("Admob Interstitial is not loaded, showing Vidora Int");
    ShowVidoraInterstitial();
  }
}

// The end of the chain: when the video is not ready, the call logs that and shows nothing.
void AdsManager::ShowVidoraInterstitial() {
  if (VideoAds::IsReady(vidoraIntertitial)) {
    host::ads::ShowOptions options;
    host::Ref<AdsManager> self = this;
    options.resultCallback = [self](ShowResult r) {
      if (AdsManager* m = self.get()) m->HandleShowResultInterstitial(r);
    };
    VideoAds::Show(vidoraIntertitial, options);
  } else {
    host::Debug::Log("Vidora Interstitial is not ready");
  }
}

// An interstitial pays nothing, so the outcomes differ only in what is logged.
void AdsManager::HandleShowResultInterstitial(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      host::Debug::LogError("Vidora Interstitial Fail");
      break;
    case ShowResult::Skipped:
      host::Debug::LogWarning("Vidora Interstitial Skipp");
      break;
    case ShowResult::Finished:
      host::Debug::Log("Vidora Interstitial");
      break;
  }
}

// ---- links -----------------------------------------------------------------------------------

void AdsManager::OnMoreGames() { host::Application::OpenURL(moreGamesPlay); }

// storeHost must be a bare host name, because the scheme and path are added around it. An ordinary
// identifier such as com.demo.game passes through the encoding unchanged.
std::string AdsManager::RateUsAddress() const {
  return "https://" + storeHost + "/store/apps/details?id=" + PercentEncode(bundleIdentifierAndroid);
}

void AdsManager::OnRateUs() { host::Application::OpenURL(RateUsAddress()); }

// ---- rewarded ads ----------------------------------------------------------------------------

bool AdsManager::AdmobRewardedLoaded() const { return admobRewardAd && admobRewardAd->IsLoaded(); }

void AdsManager::RewardedVideoAds(int type) {
  // Stored before an ad is shown, because OnVideoReward reads it once the view is complete. With
  // type 3, a completed view on either network raises RewardCoins.
  rewardType = type;
  if (AdmobRewardedLoaded()) {
    admobRewardAd->Show();
    host::Debug::Log("Showing Admob rewarded");
  } else if (VideoAds::IsReady(vidoraRew)) {
    host::ads::ShowOptions options;
    host::Ref<AdsManager> self = this;
    options.resultCallback = [self](ShowResult r) {
      if (AdsManager* m = self.get()) m->HandleShowResultRewarded(r);
    };
    VideoAds::Show(vidoraRew, options);
    host::Debug::Log("Showing Vidora rewarded");
  } else {
    // Neither network is ready: the player sees the notice and no reward event is raised.
    RaiseNotAvailable();
    host::Debug::Log("Rewarded ad is not loaded.");
  }
}

// Works like AdmobRequestInterstitial, with its own Retry and one more listener, for the earned
// reward.
void AdsManager::AdmobRequestRewardBasedVideo() {
  if (admobRewardAd) admobRewardAd->Destroy();
  admobRewardAd = std::make_unique<host::ads::RewardedAd>(AdmobRewardVideoIDAndroid);
  host::Ref<AdsManager> self = this;
  // Again only compared with the current ad, not dereferenced.
  const host::ads::RewardedAd* sender = admobRewardAd.get();
  RelayToUpdate(admobRewardAd->OnUserEarnedReward, self, [sender](AdsManager& m, const host::ads::Reward& reward) {
    m.HandleRewardBasedVideoRewarded(sender, reward);
  });
  RelayToUpdate(admobRewardAd->OnAdClosed, self,
                [sender](AdsManager& m, const AdEventArgs& args) { m.HandleRewardBasedVideoClosed(sender, args); });
  RelayToUpdate(admobRewardAd->OnAdLoaded, self, [sender](AdsManager& m, const AdEventArgs&) {
    if (m.admobRewardAd.get() == sender) m.Loaded(m.rewardedRetry_);
  });
  RelayToUpdate(admobRewardAd->OnAdFailedToLoad, self, [sender](AdsManager& m, const AdFailedEventArgs& args) {
    m.HandleRewardedFailedToLoad(sender, args.error);
  });
  RelayToUpdate(admobRewardAd->OnAdFailedToShow, self, [sender](AdsManager& m, const AdFailedEventArgs& args) {
    m.HandleRewardedFailedToShow(sender, args.error);
  });
  // A retry still waiting would replace this ad in the middle of its load.
  CancelRetry(rewardedRetry_);
  admobRewardAd->LoadAd(FreshRequest());
  host::Debug::Log("Requesting for rewarded base video");
}

// The amount and kind the network reports are not used: the reward type decides the payment.
void AdsManager::HandleRewardBasedVideoRewarded(const host::ads::RewardedAd*, const host::ads::Reward&) {
  OnVideoReward();
  host::Debug::Log("Reward complete");
}

// Closing pays nothing, since the reward has its own event; a player who leaves early only sets
// off the next load.
void AdsManager::HandleRewardBasedVideoClosed(const host::ads::RewardedAd*, const AdEventArgs&) {
  host::Debug::Log("Handle Reward Based Video Closed event received");
  AdmobRequestRewardBasedVideo();
}

// Leaves rewardType alone, so a completed view pays the type set last. Unlike RewardedVideoAds, it
// does not turn to the video network when nothing is loaded, but requests a new ad and raises the
// notice.
void AdsManager::AdmobShowRewardVideoAd() {
  if (AdmobRewardedLoaded()) {
    admobRewardAd->Show();
    host::Debug::Log("Admob rewarded ad shown");
  } else {
    AdmobRequestRewardBasedVideo();
    host::Debug::Log("Admob ad is not loaded. Requested again");
    RaiseNotAvailable();
  }
}

// Uses the video network alone, and likewise pays the type set last.
void AdsManager::ShowVidoraRewardedAd() {
  if (VideoAds::IsReady(vidoraRew)) {
    host::ads::ShowOptions options;
    host::Ref<AdsManager> self = this;
    options.resultCallback = [self](ShowResult r) {
      if (AdsManager* m = self.get()) m->HandleShowResultRewarded(r);
    };
    VideoAds::Show(vidoraRew, options);
  } else {
    RaiseNotAvailable();
  }
}

// Only Finished pays; a failed or skipped video leaves the player without a reward.
void AdsManager::HandleShowResultRewarded(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      host::Debug::LogError("Video failed to show");
      break;
    case ShowResult::Skipped:
      host::Debug::LogWarning("Video was skipped - Do NOT reward the player");
      break;
    case ShowResult::Finished:
      host::Debug::Log("Video completed - Offer a reward to the player");
      OnVideoReward();
      break;
  }
}

// Common end of both networks' rewarded paths. Type 2 raises RewardDoubleCash and 4 raises
// RewardUnlock, while 0 or 6 raises nothing. These numbers are what callers pass to
// RewardedVideoAds, so renumbering here means changing the callers too.
void AdsManager::OnVideoReward() {
  switch (rewardType) {
    case 1:
      RewardLife.Raise();
      break;
    case 2:
      RewardDoubleCash.Raise();
      break;
    case 3:
      RewardCoins.Raise();
      break;
    case 4:
      RewardUnlock.Raise();
      break;
    case 5:
      RandomReward.Raise();
      break;
    default:
      break;  // no event for other types
  }
}

// Here the ad object arrives only with a successful load, so its listeners are attached
// afterwards, unlike those of the other ads.
void AdsManager::RequestAndLoadRewardedInterstitialAd() {
  host::Ref<AdsManager> self = this;
  host::ads::RewardedInterstitialAd::LoadAd(
      host::ads::SampleAdUnits::RewardedInterstitial, FreshRequest(),
      [self](std::shared_ptr<host::ads::RewardedInterstitialAd> ad, std::optional<host::ads::AdError> error) {
        if (error || !ad) return;  // a load error changes nothing
        // The task holds the shared_ptr, which keeps the ad alive until Update stores it in the
        // member.
        MainThreadExecutor::ExecuteInUpdate([self, ad] {
          AdsManager* m = self.get();
          if (!m) return;
          m->rewardedInterstitialAd = ad;
          // The listeners below are stored in the ad itself, so they take a plain pointer; a
          // captured shared_ptr would make the ad own itself and never be freed.
          const host::ads::RewardedInterstitialAd* kept = ad.get();
          // The release waits for an Update, so the ad is not let go inside its own event. The
          // comparison spares a newer ad stored in the meantime.
          auto drop = [self, kept] {
            MainThreadExecutor::ExecuteInUpdate([self, kept] {
              AdsManager* mm = self.get();
              if (mm && mm->rewardedInterstitialAd.get() == kept) mm->rewardedInterstitialAd.reset();
            });
          };
          ad->OnAdDidPresentFullScreenContent.Add([](host::ads::RewardedInterstitialAd&, const AdEventArgs&) {});
          // Dismissal and a failed presentation both use the ad up, so both drop it.
          ad->OnAdDidDismissFullScreenContent.Add(
              [drop](host::ads::RewardedInterstitialAd&, const AdEventArgs&) { drop(); });
          ad->OnAdFailedToPresentFullScreenContent.Add(
              [drop](host::ads::RewardedInterstitialAd&, const AdFailedEventArgs&) { drop(); });
        });
      });
}

// Does nothing before a load has succeeded, or once the ad has been dropped.
void AdsManager::ShowRewardedInterstitialAd() {
  if (rewardedInterstitialAd) rewardedInterstitialAd->Show([](const host::ads::Reward&) {});
}

// ---- requesting again after a failure ------------------------------------------------------

// Notifications of an ad that has since been replaced are old news: only the current ad's count.
void AdsManager::HandleInterstitialFailedToLoad(const host::ads::InterstitialAd* sender,
                                                const host::ads::AdError& error) {
  // If an old ad's failure counted, it would cancel the current ad's retry and double the wait
  // again.
  if (interstitial.get() == sender)
    RetryLater(interstitialRetry_, &AdsManager::AdmobRequestInterstitial, "Admob interstitial", error);
}

void AdsManager::HandleInterstitialFailedToShow(const host::ads::InterstitialAd* sender,
                                                const host::ads::AdError& error) {
  // Without this test, a late report about an old ad would discard the one that has replaced it.
  if (interstitial.get() == sender)
    RetryNow(interstitialRetry_, &AdsManager::AdmobRequestInterstitial, "Admob interstitial", error);
}

void AdsManager::HandleRewardedFailedToLoad(const host::ads::RewardedAd* sender, const host::ads::AdError& error) {
  // Rewarded ads have a Retry of their own, so their failures do not lengthen the interstitial's
  // wait.
  if (admobRewardAd.get() == sender)
    RetryLater(rewardedRetry_, &AdsManager::AdmobRequestRewardBasedVideo, "Admob rewarded ad", error);
}

void AdsManager::HandleRewardedFailedToShow(const host::ads::RewardedAd* sender, const host::ads::AdError& error) {
  if (admobRewardAd.get() == sender)
    RetryNow(rewardedRetry_, &AdsManager::AdmobRequestRewardBasedVideo, "Admob rewarded ad", error);
}

// A successful load ends the run of failures, and the next failure starts from the shortest wait
// again.
void AdsManager::Loaded(Retry& retry) { retry.nextWait = kFirstRetrySeconds; }

// Schedules one more request after a failed load. If the component is detached or its object
// inactive, no coroutine starts and nothing is pending, though the next wait has already grown.
void AdsManager::RetryLater(Retry& retry, void (AdsManager::*request)(), const char* what,
                            const host::ads::AdError& error) {
  // At most one retry may wait per Retry, since there is a single handle to stop it by.
  CancelRetry(retry);
  if (error.code == host::ads::kErrorInvalidRequest) {
    // The request itself is wrong (an empty ad unit id): asking again cannot fill it.
    host::Debug::LogError(std::string(what) + " failed to load (" + error.message +
                          "); not requested again: check its ad unit id");
    return;
  }
  // The present wait is used and the doubled one is kept for the next failure. If the first wait
  // were 10 and the longest 60, repeated failures would wait 10, 20, 40, 60, 60 seconds.
  const float wait = retry.nextWait;
  retry.nextWait = std::min(wait * 2.0f, kLongestRetrySeconds);
  char seconds[16];
  // %g drops needless zeros, so 20 prints as "20" and 7.5 as "7.5"; its longest output fits in 16
  // bytes.
  std::snprintf(seconds, sizeof seconds, "%g", static_cast<double>(wait));
  host::Debug::LogWarning(std::string(what) + " failed to load (" + error.message + "); requesting again in " +
                          seconds + " s");
  // Real time: a stopped game (time scale 0 behind a pause menu or a level-end screen) must
  // not keep the ads from coming back.
  if (attached() && gameObject().activeInHierarchy())
    retry.pending = StartCoroutine(RequestAfter(retry, wait, request));
}

// A failed show uses the ad up; the wait for a fill was already paid, so ask at once.
void AdsManager::RetryNow(Retry& retry, void (AdsManager::*request)(), const char* what,
                          const host::ads::AdError& error) {
  // nextWait is not touched here: if the new load fails, RetryLater goes on from the value it
  // holds.
  host::Debug::LogWarning(std::string(what) + " failed to show (" + error.message + "); requesting again");
  CancelRetry(retry);
  (this->*request)();
}

// May be called with nothing pending. Emptying the handle keeps a stopped coroutine from being
// stopped again.
void AdsManager::CancelRetry(Retry& retry) {
  if (retry.pending) StopCoroutine(retry.pending);
  retry.pending = {};
}

// retry is a reference that is used after the wait, so it must be one of the manager's own members
// and not a local of the caller.
host::Routine AdsManager::RequestAfter(Retry& retry, float seconds, void (AdsManager::*request)()) {
  co_await host::WaitForSecondsRealtime{seconds};
  // Cleared before the request, which calls CancelRetry itself and would otherwise stop the very
  // coroutine it is running in.
  retry.pending = {};
  (this->*request)();
}

// ---- the not-available notice ----------------------------------------------------------------

void AdsManager::RaiseNotAvailable() {
  // Raising the notice again restarts its two seconds: raised at 0 s and at 1.5 s, it goes away at
  // 3.5 s. Without stopping the first coroutine it would vanish at 2 s.
  showError = true;
  if (clearing_) StopCoroutine(clearing_);
  // Emptied at once, because the start below may be passed over and would then leave the old
  // handle in place.
  clearing_ = {};
  if (attached() && gameObject().activeInHierarchy()) clearing_ = StartCoroutine(ClearNotAvailable());
}

host::Routine AdsManager::ClearNotAvailable() {
  // Real time, so the notice also goes away while the game is stopped at time scale 0.
  co_await host::WaitForSecondsRealtime{2.0f};
  showError = false;
  // Tells the next RaiseNotAvailable that there is no coroutine left to stop.
  clearing_ = {};
}

// On 1280x720 this gives x 440, y 160, 400 wide and 150 high: centred across, and ending 50 pixels
// short of the middle height. A screen narrower than 400 makes x negative, as -40 for 320, and the
// box overhangs both sides equally.
AdsManager::NoticeBox AdsManager::NoticeBoxFor(int screenWidth, int screenHeight) {
  return NoticeBox{static_cast<float>(screenWidth / 2 - 200), static_cast<float>(screenHeight / 2 - 200), 400.0f,
                   150.0f};
}

// Drawn every GUI pass while the notice is up; the clearing was started when it was raised.
void AdsManager::OnGUI() {
  if (!showError) return;
  // Set up at the first drawing and kept, so later passes reuse it.
  if (!currentStyle) {
    currentStyle = host::GUI::skin().box;
    currentStyle->fontSize = 40;
    currentStyle->alignment = host::TextAnchor::MiddleCenter;
  }
  // Worked out anew in each pass, so the box follows a resized or rotated screen.
  NoticeBox box = NoticeBoxFor(host::Screen::width(), host::Screen::height());
  host::GUI::Box(host::Rect(box.x, box.y, box.width, box.height), kNoticeText, *currentStyle);
}
