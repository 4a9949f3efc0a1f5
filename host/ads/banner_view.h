#pragma once
// BannerView: a banner of the mobile ad SDK. Like the real one, a banner shows as soon as it
// has loaded unless it was hidden; a banner hidden right after LoadAd stays hidden until
// Show(). While loaded and shown it is a strip in the AdPresentation.
#include <memory>
#include <string>

#include "host/ads/ad_types.h"
#include "host/ads/notification.h"

namespace host::ads {

struct AdSlot;

class BannerView {
 public:
  BannerView(const std::string& adUnitId, const AdSize& size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  // Takes the banner off the screen for good; later calls do nothing.
  void Destroy();

  bool isLoaded() const;
  bool isShown() const;  // loaded, not hidden and not destroyed: on screen
  bool isHidden() const;
  const std::string& adUnitId() const;
  AdSize size() const;
  AdPosition position() const;

  Notification<BannerView&, const AdEventArgs&> OnBannerAdLoaded;
  Notification<BannerView&, const AdFailedEventArgs&> OnBannerAdLoadFailed;

 private:
  std::shared_ptr<AdSlot> slot_;
};

}  // namespace host::ads
