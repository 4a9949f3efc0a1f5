/*
 * Forwards each banner call to a shared slot that holds the unit id, size, position, visible flag
 * and load state. Loading and teardown go through the detail helpers, while Show and Hide flip the
 * flag and have the network refresh its presentation.
 */
#include "host/ads/banner_view.h"

#include "host/ads/mobile_ad_support.h"

namespace host::ads {

BannerView::BannerView(const std::string& adUnitId, const AdSize& size, AdPosition position)
    : slot_(detail::MakeSlot(AdKind::Banner, adUnitId, this, "BannerView")) {
  slot_->size = size;
  slot_->position = position;
  if (AdNetwork* net = slot_->network()) net->TrackBanner(slot_);
}

BannerView::~BannerView() {
  // With the owner cleared, a notification already handed to the network skips its handlers,
  // because Emit checks the owner before each one.
  slot_->owner = nullptr;
  detail::DestroySlot(*slot_);
}

void BannerView::LoadAd(const AdRequest&) {
  auto slot = slot_;
  detail::LoadSlot(
      slot_, "BannerView.LoadAd", [slot] { detail::Emit(slot, &BannerView::OnBannerAdLoaded, AdEventArgs{}); },
      [slot](const AdError& e) { detail::Emit(slot, &BannerView::OnBannerAdLoadFailed, AdFailedEventArgs{e}); });
}

void BannerView::Show() {
  if (!detail::NetworkFor(*slot_, "BannerView.Show")) return;
  if (slot_->state == AdSlot::State::Destroyed) return;
  slot_->visible = true;
  slot_->network()->RefreshPresentation();
}

void BannerView::Hide() {
  if (!detail::NetworkFor(*slot_, "BannerView.Hide")) return;
  if (slot_->state == AdSlot::State::Destroyed) return;
  // The flag is separate from the load state, so hiding during a load still holds once the ad has
  // arrived.
  slot_->visible = false;
  slot_->network()->RefreshPresentation();
}

void BannerView::Destroy() {
  if (!AdNetwork::CheckMainThread("BannerView.Destroy")) return;
  detail::DestroySlot(*slot_);
}

bool BannerView::isLoaded() const { return slot_->state == AdSlot::State::Loaded; }
bool BannerView::isShown() const { return isLoaded() && slot_->visible; }
bool BannerView::isHidden() const { return !slot_->visible; }
const std::string& BannerView::adUnitId() const { return slot_->unitId; }
AdSize BannerView::size() const { return slot_->size; }
AdPosition BannerView::position() const { return slot_->position; }

}  // namespace host::ads
