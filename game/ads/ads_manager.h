#pragma once
// AdsManager: the game's one advertising object, kept across scene loads and reached through
// `instance`. It drives the mobile ad SDK (banners, interstitial, rewarded and rewarded
// interstitial ads; "Admob" in names and log lines) and the video ad network (interstitial and
// rewarded placements; "Vidora"), falls back from one network to the other, opens the store
// and more-games pages, and raises the reward events when a viewer earns a reward.
//
// Threads: the mobile SDK may report on a thread of its own. Every one of its notifications is
// handed to the main thread (MainThreadExecutor::ExecuteInUpdate) before this class looks at
// it, so fields are only touched on the main thread and the reward events are raised there.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/flow/static_event.h"
#include "host/ads/ad_types.h"
#include "host/ads/video_network.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/gui_style.h"

namespace host::ads {
class BannerView;
class InterstitialAd;
class RewardedAd;
class RewardedInterstitialAd;
}  // namespace host::ads

class AdsManager : public host::Behaviour {
 public:
  // Delegate types of the reward events (no arguments, no result).
  using rewardLife = std::function<void()>;
  using rewardDoubleCash = std::function<void()>;
  using rewardCoins = std::function<void()>;
  using watchVideoUnlockPlayer = std::function<void()>;
  using watchVideoRandomReward = std::function<void()>;

  // Reward events by reward type: 1 life, 2 double cash, 3 coins, 4 unlock, 5 random.
  // Process-wide; subscribers remove their handler before they go.
  static inline StaticEvent<> RewardLife;
  static inline StaticEvent<> RewardDoubleCash;
  static inline StaticEvent<> RewardCoins;
  static inline StaticEvent<> RewardUnlock;
  static inline StaticEvent<> RandomReward;

  // The single ad manager (the first one created; later ones destroy themselves).
  static inline host::Ref<AdsManager> instance;

  // Scene-authored configuration. One set of ids serves every platform.
  std::string bundleIdentifierAndroid;
  std::string AdmobSmartBannerIDAndroid;
  std::string AdmobBigBannerIDAndroid;
  std::string AdmobInterstitialIDAndroid;
  std::string AdmobRewardVideoIDAndroid;
  std::string vidoraIDAndroid;
  std::string vidoraInterstitialAndroid;
  std::string vidoraRewardedAndroid;
  std::string moreGamesPlay;
  // The host of the app store's address that OnRateUs opens.
  std::string storeHost = "play.google.com";
  // Read once on the first frame (sample ad units), then replaced by the development-build flag.
  bool TestMode = false;

  AdsManager();
  ~AdsManager() override;
  AdsManager(const AdsManager& other);

  void Awake() override;
  void Start() override;
  void OnGUI() override;

  // Interstitials.
  void AdOnLevelComplete();
  void AdmobShowInterstitial();
  void ShowVidoraInterstitial();
  void AdmobShowOnVidoraFail();
  void AdmobRequestInterstitial();
  void HandleOnAdClosed_Interstitial(const host::ads::InterstitialAd* sender, const host::ads::AdEventArgs& args);
  // Banners.
  void AdmobRequestSmartBanner();
  void AdmobRequestBigBanner();
  void AdmobShowSmartBanner() {}  // the smart banner is kept hidden
  void AdmobShowBigBanner();
  void AdmobHideBigBanner();
  void AdmobHideSmartBanner();
  void AdmobDestroyBigBanner();
  void AdmobDestroySmartBanner();
  void Load_NextScene() {}
  // Links.
  void OnMoreGames();
  void OnRateUs();
  // The address OnRateUs opens.
  std::string RateUsAddress() const;

  // Rewarded ads.
  void RewardedVideoAds(int type);
  void AdmobRequestRewardBasedVideo();
  void AdmobShowRewardVideoAd();
  void ShowVidoraRewardedAd();
  void OnVideoReward();
  void HandleRewardBasedVideoRewarded(const host::ads::RewardedAd* sender, const host::ads::Reward& args);
  void HandleRewardBasedVideoClosed(const host::ads::RewardedAd* sender, const host::ads::AdEventArgs& args);
  void RequestAndLoadRewardedInterstitialAd();
  void ShowRewardedInterstitialAd();

  // State, for screens and tests.
  int RewardType() const { return rewardType; }
  bool ShowError() const { return showError; }
  const std::string& VidoraInterstitialPlacement() const { return vidoraIntertitial; }
  const std::string& VidoraRewardedPlacement() const { return vidoraRew; }
  host::ads::BannerView* BannerViewSmart() const { return bannerViewSmart.get(); }
  host::ads::BannerView* BannerViewBig() const { return bannerViewBig.get(); }
  host::ads::InterstitialAd* Interstitial() const { return interstitial.get(); }
  host::ads::RewardedAd* AdmobRewardAd() const { return admobRewardAd.get(); }
  bool HasRewardedInterstitialAd() const { return rewardedInterstitialAd != nullptr; }
  // Where the not-available notice is drawn for a screen of this size, pixels.
  struct NoticeBox {
    float x, y, width, height;
  };
  static NoticeBox NoticeBoxFor(int screenWidth, int screenHeight);
  static constexpr const char* kNoticeText = "Video Not Avaiable!\n Try again later";

  // Waits before the mobile SDK's interstitial or rewarded ad is requested again after a failed
  // load, in real seconds: the first wait, doubled after each further failure up to the last.
  static constexpr float kFirstRetrySeconds = 2.0f;
  static constexpr float kLongestRetrySeconds = 60.0f;
  // The wait before the next retry of each ad; back to the first once an ad loads.
  float InterstitialRetrySeconds() const { return interstitialRetry_.nextWait; }
  float RewardedRetrySeconds() const { return rewardedRetry_.nextWait; }

  static void Reflect(host::TypeBuilder<AdsManager>& t);

 private:
  // Raises the not-available notice: one 2-second real-time clearing per raise, restarted by a
  // new raise, so the notice goes 2 s after it was last raised.
  void RaiseNotAvailable();
  host::Routine ClearNotAvailable();
  void HandleShowResultInterstitial(host::ads::ShowResult result);
  void HandleShowResultRewarded(host::ads::ShowResult result);
  bool AdmobInterstitialLoaded() const;
  bool AdmobRewardedLoaded() const;

  // A mobile SDK ad that failed to load is requested again after a growing real-time wait, and
  // one that failed to show at once, so one no-fill does not leave the ad unloaded until a
  // screen happens to ask for it. Any other request of the same ad supersedes a pending retry.
  struct Retry {
    float nextWait = kFirstRetrySeconds;
    host::Coroutine pending;
  };
  void Loaded(Retry& retry);
  void RetryLater(Retry& retry, void (AdsManager::*request)(), const char* what, const host::ads::AdError& error);
  void RetryNow(Retry& retry, void (AdsManager::*request)(), const char* what, const host::ads::AdError& error);
  void CancelRetry(Retry& retry);
  host::Routine RequestAfter(Retry& retry, float seconds, void (AdsManager::*request)());
  void HandleInterstitialFailedToLoad(const host::ads::InterstitialAd* sender, const host::ads::AdError& error);
  void HandleInterstitialFailedToShow(const host::ads::InterstitialAd* sender, const host::ads::AdError& error);
  void HandleRewardedFailedToLoad(const host::ads::RewardedAd* sender, const host::ads::AdError& error);
  void HandleRewardedFailedToShow(const host::ads::RewardedAd* sender, const host::ads::AdError& error);

  std::string vidoraIntertitial;
  std::string vidoraRew;
  std::unique_ptr<host::ads::BannerView> bannerViewSmart;
  std::unique_ptr<host::ads::BannerView> bannerViewBig;
  std::unique_ptr<host::ads::InterstitialAd> interstitial;
  std::unique_ptr<host::ads::RewardedAd> admobRewardAd;
  std::shared_ptr<host::ads::RewardedInterstitialAd> rewardedInterstitialAd;
  int rewardType = 0;
  bool showError = false;
  host::Coroutine clearing_;
  Retry interstitialRetry_;
  Retry rewardedRetry_;
  bool duplicate_ = false;
  std::optional<host::GUIStyle> currentStyle;  // the notice's style, made on first use
};
