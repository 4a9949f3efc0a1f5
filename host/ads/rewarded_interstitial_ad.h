#pragma once
// RewardedInterstitialAd: the mobile ad SDK's rewarded interstitial. It is loaded through the
// static LoadAd, whose callback receives the loaded ad or an error; it is shown once with an
// earned-reward callback and then reports presented, dismissed or failed-to-present.
// The load callback arrives on the main thread; the reward callback and the notifications on
// the thread the settings name for rewarded_interstitial (the SDK thread by default).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "host/ads/ad_types.h"
#include "host/ads/notification.h"

namespace host::ads {

struct AdSlot;

class RewardedInterstitialAd {
 public:
  using LoadCallback = std::function<void(std::shared_ptr<RewardedInterstitialAd> ad, std::optional<AdError> error)>;

  // Exactly one of `ad` and `error` is set in the callback.
  static void LoadAd(const std::string& adUnitId, const AdRequest& request, LoadCallback callback);

  ~RewardedInterstitialAd();
  RewardedInterstitialAd(const RewardedInterstitialAd&) = delete;
  RewardedInterstitialAd& operator=(const RewardedInterstitialAd&) = delete;

  void Show(std::function<void(const Reward&)> userEarnedRewardCallback);
  void Destroy();
  bool CanShow() const;  // loaded and not shown yet
  const std::string& adUnitId() const;

  Notification<RewardedInterstitialAd&, const AdEventArgs&> OnAdDidPresentFullScreenContent;
  Notification<RewardedInterstitialAd&, const AdEventArgs&> OnAdDidDismissFullScreenContent;
  Notification<RewardedInterstitialAd&, const AdFailedEventArgs&> OnAdFailedToPresentFullScreenContent;

  struct Private;
  explicit RewardedInterstitialAd(const Private&);

 private:
  std::shared_ptr<AdSlot> slot_;
};

}  // namespace host::ads
