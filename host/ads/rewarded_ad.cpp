/*
 * Connects a rewarded ad's public events to the slot that carries its state: loading and showing
 * go to the shared slot helpers, with lambdas that emit the matching notification.
 */
#include "host/ads/rewarded_ad.h"

#include "host/ads/mobile_ad_support.h"

namespace host::ads {

RewardedAd::RewardedAd(const std::string& adUnitId)
    : slot_(detail::MakeSlot(AdKind::Rewarded, adUnitId, this, "RewardedAd")) {}

RewardedAd::~RewardedAd() {
  // Lambdas from LoadAd and Show may still hold the slot after this, so its pointer to the dying
  // ad is cleared first.
  slot_->owner = nullptr;
  detail::DestroySlot(*slot_);
}

void RewardedAd::LoadAd(const AdRequest&) {
  auto slot = slot_;
  detail::LoadSlot(
      slot_, "RewardedAd.LoadAd", [slot] { detail::Emit(slot, &RewardedAd::OnAdLoaded, AdEventArgs{}); },
      [slot](const AdError& e) { detail::Emit(slot, &RewardedAd::OnAdFailedToLoad, AdFailedEventArgs{e}); });
}

bool RewardedAd::IsLoaded() const { return slot_->state == AdSlot::State::Loaded; }

void RewardedAd::Show() {
  auto slot = slot_;
  detail::ShowSlot(
      slot_, "RewardedAd.Show", [slot] { detail::Emit(slot, &RewardedAd::OnAdOpening, AdEventArgs{}); },
      [slot](ShowEnd how) {
        // The reward goes out before the close event, and its type and amount are read when the
        // show ends, not when the ad loads.
        if (how == ShowEnd::Finished) {
          const KindSetting& s = slot->network()->setting(Network::Mobile, AdKind::Rewarded);
          detail::Emit(slot, &RewardedAd::OnUserEarnedReward, Reward{s.rewardType, s.rewardAmount});
        }
        detail::Emit(slot, &RewardedAd::OnAdClosed, AdEventArgs{});
      },
      [slot](const AdError& e) { detail::Emit(slot, &RewardedAd::OnAdFailedToShow, AdFailedEventArgs{e}); });
}

void RewardedAd::Destroy() {
  if (!AdNetwork::CheckMainThread("RewardedAd.Destroy")) return;
  detail::DestroySlot(*slot_);
}

const std::string& RewardedAd::adUnitId() const { return slot_->unitId; }

}  // namespace host::ads
