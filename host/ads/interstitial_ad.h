#pragma once
// InterstitialAd: a full-screen ad of the mobile ad SDK. One object serves one ad: load it,
// show it once, then make a new one. Its notifications arrive on the thread the network's
// settings name for interstitials (the SDK thread by default).
#include <memory>
#include <string>

#include "host/ads/ad_types.h"
#include "host/ads/notification.h"

namespace host::ads {

struct AdSlot;

class InterstitialAd {
 public:
  explicit InterstitialAd(const std::string& adUnitId);
  ~InterstitialAd();
  InterstitialAd(const InterstitialAd&) = delete;
  InterstitialAd& operator=(const InterstitialAd&) = delete;

  void LoadAd(const AdRequest& request);
  bool IsLoaded() const;
  void Show();
  // Drops a pending load and takes a showing ad off the screen, without notifications.
  void Destroy();
  const std::string& adUnitId() const;

  Notification<InterstitialAd&, const AdEventArgs&> OnAdLoaded;
  Notification<InterstitialAd&, const AdFailedEventArgs&> OnAdFailedToLoad;
  Notification<InterstitialAd&, const AdEventArgs&> OnAdOpening;
  Notification<InterstitialAd&, const AdFailedEventArgs&> OnAdFailedToShow;
  Notification<InterstitialAd&, const AdEventArgs&> OnAdClosed;

 private:
  std::shared_ptr<AdSlot> slot_;
};

}  // namespace host::ads
