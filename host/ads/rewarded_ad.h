#pragma once
// RewardedAd: a rewarded full-screen ad of the mobile ad SDK. A viewer who watches to the end
// earns the reward (OnUserEarnedReward), then the ad closes (OnAdClosed); one who skips or
// closes early gets OnAdClosed only. One object serves one ad.
#include <memory>
#include <string>

#include "host/ads/ad_types.h"
#include "host/ads/notification.h"

namespace host::ads {

struct AdSlot;

class RewardedAd {
 public:
  explicit RewardedAd(const std::string& adUnitId);
  ~RewardedAd();
  RewardedAd(const RewardedAd&) = delete;
  RewardedAd& operator=(const RewardedAd&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  void Destroy();
  const std::string& adUnitId() const;

  Notification<RewardedAd&, const AdEventArgs&> OnAdLoaded;
  Notification<RewardedAd&, const AdFailedEventArgs&> OnAdFailedToLoad;
  Notification<RewardedAd&, const AdEventArgs&> OnAdOpening;
  Notification<RewardedAd&, const AdFailedEventArgs&> OnAdFailedToShow;
  Notification<RewardedAd&, const Reward&> OnUserEarnedReward;
  Notification<RewardedAd&, const AdEventArgs&> OnAdClosed;

 private:
  std::shared_ptr<AdSlot> slot_;
};

}  // namespace host::ads
