/*
 * Keeps an interstitial in stock by moving through Idle, Loading, Ready and Showing, driven by
 * callbacks from the network. Initialize has to complete before a show is accepted, and its
 * completion starts the first load. Loads and shows each take a new token, so a callback that
 * still holds an older one does nothing. When a show ends or fails with its token still current,
 * the state returns to Idle and the next load begins.
 */
#include "host/ads/ad_mediation.h"

#include "host/ads/ad_network.h"
#include "host/core/log.h"

namespace host::ads {

namespace {
constexpr const char* kMediationUnit = "mediation/interstitial";
}

AdMediation& AdMediation::Instance() {
  if (SdkThread::OnSdkThread()) throw std::logic_error("AdMediation.Instance is main-thread only");
  return AdNetwork::Get().mediation();
}

void AdMediation::Initialize() {
  if (initializing_ || initialized_) return;
  initializing_ = true;
  net_.After(net_.settings().of(Network::Mediation).init.latency, [this] {
    initializing_ = false;
    initialized_ = true;
    Load();
  });
}

void AdMediation::Load() {
  if (state_ == State::Loading || state_ == State::Ready) return;
  state_ = State::Loading;
  const uint64_t token = ++token_;
  net_.RequestFill(Network::Mediation, AdKind::Interstitial, [this, token](bool filled, const std::string& advertiser) {
    if (token != token_ || state_ != State::Loading) return;
    if (filled) {
      state_ = State::Ready;
      advertiser_ = advertiser;
      return;
    }
    state_ = State::Idle;
    // An unfilled request tries again by itself after retryAfter seconds. The Idle check drops
    // this retry if a ShowInterstitial call has started a load in the meantime.
    net_.After(net_.setting(Network::Mediation, AdKind::Interstitial).retryAfter, [this] {
      if (state_ == State::Idle) Load();
    });
  });
}

void AdMediation::ShowInterstitial(ClosedCallback onClosed) {
  if (!initialized_) {
    Debug::LogWarning("Ad mediation: ShowInterstitial before initialisation has completed; nothing is shown");
    return;
  }
  if (state_ != State::Ready) {
    Debug::LogWarning("Ad mediation: no interstitial is ready; nothing is shown");
    Load();
    return;
  }
  state_ = State::Showing;
  const uint64_t token = ++token_;
  auto next = [this, token] {
    if (token != token_) return;
    state_ = State::Idle;
    Load();
  };
  AdNetwork::ShowRequest request;
  request.network = Network::Mediation;
  request.kind = AdKind::Interstitial;
  request.unitId = kMediationUnit;
  request.advertiser = advertiser_;
  // The end arrives inside the network's hook, so Report runs the closed callback at once, before
  // next() starts another load.
  request.onEnd = [this, onClosed, next, advertiser = advertiser_](ShowEnd) {
    if (onClosed) net_.Report(ReportThread::Main, [onClosed, advertiser] { onClosed(advertiser); });
    next();
  };
  request.onFailed = [next](const AdError& error) {
    Debug::LogWarning("Ad mediation: the interstitial failed to show (" + error.message + ")");
    next();
  };
  net_.BeginShow(std::move(request));
}

}  // namespace host::ads
