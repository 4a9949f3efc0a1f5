/*
 * Loads an ad through a static call that creates the object, gives it a slot and passes ownership
 * to the callback, then shows it through the same slot. Until loading ends, the ad is held by a
 * shared holder that both result lambdas capture, and whichever runs empties it.
 */
#include "host/ads/rewarded_interstitial_ad.h"

#include "host/ads/mobile_ad_support.h"

namespace host::ads {

// Defined only here, so other files cannot build one, although the constructor must be public for
// make_shared.
struct RewardedInterstitialAd::Private {};

RewardedInterstitialAd::RewardedInterstitialAd(const Private&) {}

RewardedInterstitialAd::~RewardedInterstitialAd() {
  // slot_ is still null if MakeSlot throws before LoadAd has assigned it.
  if (!slot_) return;
  slot_->owner = nullptr;
  detail::DestroySlot(*slot_);
}

void RewardedInterstitialAd::LoadAd(const std::string& adUnitId, const AdRequest&, LoadCallback callback) {
  auto ad = std::make_shared<RewardedInterstitialAd>(Private{});
  ad->slot_ = detail::MakeSlot(AdKind::RewardedInterstitial, adUnitId, ad.get(), "RewardedInterstitialAd.LoadAd");
  auto slot = ad->slot_;
  // The load callback runs on the main thread (the game keeps the ad from it). Until then the
  // pending load holds the only reference; an ad nobody keeps goes when the callback returns.
  auto pending = std::make_shared<std::shared_ptr<RewardedInterstitialAd>>(ad);
  detail::LoadSlot(
      slot, "RewardedInterstitialAd.LoadAd",
      [slot, pending, callback] {
        // Moving the pointer out empties the shared holder, so a copy of this lambda that lives on
        // does not keep the ad alive.
        std::shared_ptr<RewardedInterstitialAd> loaded = std::move(*pending);
        if (callback) callback(loaded, std::nullopt);
      },
      [slot, pending, callback](const AdError& e) {
        pending->reset();
        if (callback) callback(nullptr, e);
      });
}

void RewardedInterstitialAd::Show(std::function<void(const Reward&)> userEarnedRewardCallback) {
  auto slot = slot_;
  detail::ShowSlot(
      slot_, "RewardedInterstitialAd.Show",
      [slot] { detail::Emit(slot, &RewardedInterstitialAd::OnAdDidPresentFullScreenContent, AdEventArgs{}); },
      [slot, userEarnedRewardCallback](ShowEnd how) {
        // Without a callback only the reward is skipped; the dismissed event still follows.
        if (how == ShowEnd::Finished && userEarnedRewardCallback) {
          const KindSetting& s = slot->network()->setting(Network::Mobile, AdKind::RewardedInterstitial);
          // The lambda below captures this copy, not a reference into the settings.
          Reward reward{s.rewardType, s.rewardAmount};
          detail::EmitCall(slot, [userEarnedRewardCallback, reward] { userEarnedRewardCallback(reward); });
        }
        detail::Emit(slot, &RewardedInterstitialAd::OnAdDidDismissFullScreenContent, AdEventArgs{});
      },
      [slot](const AdError& e) {
        detail::Emit(slot, &RewardedInterstitialAd::OnAdFailedToPresentFullScreenContent, AdFailedEventArgs{e});
      });
}

void RewardedInterstitialAd::Destroy() {
  if (!AdNetwork::CheckMainThread("RewardedInterstitialAd.Destroy")) return;
  detail::DestroySlot(*slot_);
}

bool RewardedInterstitialAd::CanShow() const { return slot_->state == AdSlot::State::Loaded; }
const std::string& RewardedInterstitialAd::adUnitId() const { return slot_->unitId; }

}  // namespace host::ads
