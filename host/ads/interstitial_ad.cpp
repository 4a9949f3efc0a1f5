/*
 * Passes load, show and destroy to the detail helpers and turns their callbacks into this object's
 * notifications. The callbacks hold the slot instead of the object, so one that runs after the
 * object is gone finds no owner and raises nothing.
 */
#include "host/ads/interstitial_ad.h"

#include "host/ads/mobile_ad_support.h"

namespace host::ads {

InterstitialAd::InterstitialAd(const std::string& adUnitId)
    : slot_(detail::MakeSlot(AdKind::Interstitial, adUnitId, this, "InterstitialAd")) {}

InterstitialAd::~InterstitialAd() {
  slot_->owner = nullptr;
  detail::DestroySlot(*slot_);
}

void InterstitialAd::LoadAd(const AdRequest&) {
  auto slot = slot_;
  detail::LoadSlot(
      slot_, "InterstitialAd.LoadAd", [slot] { detail::Emit(slot, &InterstitialAd::OnAdLoaded, AdEventArgs{}); },
      [slot](const AdError& e) { detail::Emit(slot, &InterstitialAd::OnAdFailedToLoad, AdFailedEventArgs{e}); });
}

bool InterstitialAd::IsLoaded() const { return slot_->state == AdSlot::State::Loaded; }

void InterstitialAd::Show() {
  auto slot = slot_;
  // The way the show ended is dropped here: a full view and an early close both raise the same
  // OnAdClosed.
  detail::ShowSlot(
      slot_, "InterstitialAd.Show", [slot] { detail::Emit(slot, &InterstitialAd::OnAdOpening, AdEventArgs{}); },
      [slot](ShowEnd) { detail::Emit(slot, &InterstitialAd::OnAdClosed, AdEventArgs{}); },
      [slot](const AdError& e) { detail::Emit(slot, &InterstitialAd::OnAdFailedToShow, AdFailedEventArgs{e}); });
}

void InterstitialAd::Destroy() {
  if (!AdNetwork::CheckMainThread("InterstitialAd.Destroy")) return;
  detail::DestroySlot(*slot_);
}

const std::string& InterstitialAd::adUnitId() const { return slot_->unitId; }

}  // namespace host::ads
