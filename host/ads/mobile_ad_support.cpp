/*
 * Moves an ad's slot through its states: loading, loaded, showing, shown, failed or destroyed. The
 * ad objects supply callbacks; the functions here change the state first and then call them, so a
 * callback sees the new state. Network callbacks may come back after the ad has moved on, so each
 * one locks a weak reference and checks the state before acting. Operations pass the main-thread
 * check first, apart from DestroySlot, which leaves that to its caller.
 */
#include "host/ads/mobile_ad_support.h"

#include "host/ads/mobile_ads.h"
#include "host/core/log.h"

namespace host::ads::detail {

std::shared_ptr<AdSlot> MakeSlot(AdKind kind, const std::string& unitId, void* owner, const char* what) {
  auto slot = std::make_shared<AdSlot>();
  slot->kind = kind;
  slot->unitId = unitId;
  slot->owner = owner;
  if (!AdNetwork::CheckMainThread(what)) {
    // An empty link stands in for the network, so the slot's link is set on every path and later
    // calls can test for a network in the usual way.
    slot->link = std::make_shared<NetworkLink>();  // dead: the object does nothing
    return slot;
  }
  AdNetwork* net = AdNetwork::Find();
  if (!net) {
    Debug::LogError(std::string("Ad SDK: ") + what +
                    " without an ad network in the running engine; the ad does nothing");
    slot->link = std::make_shared<NetworkLink>();
    return slot;
  }
  slot->link = net->link();
  return slot;
}

AdNetwork* NetworkFor(const AdSlot& slot, const char* operation) {
  if (!AdNetwork::CheckMainThread(operation)) return nullptr;
  AdNetwork* net = slot.network();
  if (!net) Debug::LogError(std::string("Ad SDK: ") + operation + ": the ad network is gone; ignored");
  return net;
}

void LoadSlot(const std::shared_ptr<AdSlot>& slot, const char* operation, std::function<void()> loaded,
              std::function<void(const AdError&)> failed) {
  AdNetwork* net = NetworkFor(*slot, operation);
  if (!net) return;
  // The failure goes through the network's queue, so the caller hears of it later and not from
  // inside its own load call. It keeps its own copy of the callback because the original is moved
  // into the fill request below.
  auto fail = [net, failed](AdError error) { net->After(0, [failed, error] { failed(error); }); };
  switch (slot->state) {
    case AdSlot::State::Destroyed:
      Debug::LogWarning(std::string("Ad SDK: ") + operation + " on a destroyed ad; ignored");
      return;
    case AdSlot::State::Showing:
    case AdSlot::State::Shown:
      if (slot->kind != AdKind::Banner) {
        fail(AdError{kErrorInvalidRequest, "this ad has been shown; create a new ad object to load another"});
        return;
      }
      break;
    default:
      break;
  }
  // Each accepted load takes a new number. If a second load starts while the first is pending, the
  // token goes from 1 to 2, and the answer carrying 1 is dropped when it arrives.
  const uint64_t token = ++slot->loadToken;
  if (slot->unitId.empty()) {
    slot->state = AdSlot::State::FailedToLoad;
    fail(AdError{kErrorInvalidRequest, "the ad unit id is empty"});
    return;
  }
  slot->state = AdSlot::State::Loading;
  std::weak_ptr<AdSlot> weak = slot;
  net->RequestFill(Network::Mobile, slot->kind,
                   [weak, token, net, loaded = std::move(loaded), failed = std::move(failed)](
                       bool filled, const std::string& advertiser) {
                     auto s = weak.lock();
                     if (!s || s->loadToken != token || s->state != AdSlot::State::Loading) return;
                     if (!filled) {
                       s->state = AdSlot::State::FailedToLoad;
                       failed(AdError{kErrorNoFill, "No fill"});
                       return;
                     }
                     s->state = AdSlot::State::Loaded;
                     s->advertiser = advertiser;
                     // One sample unit id or the simulator test device is enough to mark the ad.
                     // The mark is fixed at load time, so a later configuration change does not
                     // alter an ad that is already loaded.
                     s->testAd = SampleAdUnits::IsSample(s->unitId) || net->mobile().servesTestAds();
                     loaded();
                     net->RefreshPresentation();
                   });
}

void ShowSlot(const std::shared_ptr<AdSlot>& slot, const char* operation, std::function<void()> opened,
              std::function<void(ShowEnd)> ended, std::function<void(const AdError&)> failed) {
  AdNetwork* net = NetworkFor(*slot, operation);
  if (!net) return;
  if (slot->state != AdSlot::State::Loaded) {
    AdError error{kErrorNotReady, slot->state == AdSlot::State::Showing || slot->state == AdSlot::State::Shown
                                      ? "the ad has already been shown"
                                      : "the ad is not loaded"};
    // A destroyed ad stays silent, while any other state that is not ready gets a failure
    // callback.
    if (slot->state != AdSlot::State::Destroyed) net->After(0, [failed, error] { failed(error); });
    return;
  }
  // Must be set before the show begins, since the opened and ended callbacks act only in this
  // state. It also makes a second Show fail as already shown.
  slot->state = AdSlot::State::Showing;
  std::weak_ptr<AdSlot> weak = slot;
  AdNetwork::ShowRequest request;
  request.network = Network::Mobile;
  request.kind = slot->kind;
  request.unitId = slot->unitId;
  request.advertiser = slot->advertiser;
  request.testAd = slot->testAd;
  request.onOpened = [weak, opened = std::move(opened)] {
    auto s = weak.lock();
    if (s && s->state == AdSlot::State::Showing) opened();
  };
  request.onEnd = [weak, ended = std::move(ended)](ShowEnd how) {
    auto s = weak.lock();
    // Leaving Showing here means a repeated end, or one that follows a destroy, is ignored, so
    // ended runs at most once per show.
    if (!s || s->state != AdSlot::State::Showing) return;
    s->state = AdSlot::State::Shown;
    s->showId = 0;
    ended(how);
  };
  request.onFailed = [weak, failed = std::move(failed)](const AdError& error) {
    auto s = weak.lock();
    if (!s || s->state == AdSlot::State::Destroyed) return;
    s->state = AdSlot::State::Shown;  // a failed show uses the ad up
    s->showId = 0;
    failed(error);
  };
  slot->showId = net->BeginShow(std::move(request));
}

void DestroySlot(AdSlot& slot) {
  if (slot.state == AdSlot::State::Destroyed) return;
  AdNetwork* net = slot.network();
  const bool wasShowing = slot.state == AdSlot::State::Showing;
  // The state changes before the show is cancelled, so a callback that the cancelled show might
  // still deliver finds the ad destroyed and does nothing. That is why wasShowing is read
  // beforehand.
  slot.state = AdSlot::State::Destroyed;
  ++slot.loadToken;
  if (net && wasShowing && slot.showId) net->CancelShow(slot.showId);
  slot.showId = 0;
  // A banner has no show to cancel, so refreshing the presentation is what takes it off the
  // screen.
  if (net && slot.kind == AdKind::Banner) net->RefreshPresentation();
}

void ReportHandlerFailure(const char* what) {
  Debug::LogError(std::string("Exception in an ad notification handler: ") + what);
}

void EmitCall(const std::shared_ptr<AdSlot>& slot, std::function<void()> call) {
  AdNetwork* net = slot->network();
  if (!net || !call) return;
  // The thread is looked up at the time of the call, from the settings for this slot's kind of ad.
  net->Report(net->setting(Network::Mobile, slot->kind).thread, std::move(call));
}

}  // namespace host::ads::detail
