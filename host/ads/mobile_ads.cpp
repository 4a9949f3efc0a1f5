/*
 * Keeps the SDK's global state on the current engine's network, so it belongs to that engine and
 * not to the process. Each operation first gets the network through Net, which gives null off the
 * main thread; setters then do nothing and getters return a default.
 */
#include "host/ads/mobile_ads.h"

#include <algorithm>

#include "host/ads/ad_network.h"

namespace host::ads {

bool MobileSdkState::servesTestAds() const {
  const auto& ids = requestConfiguration.TestDeviceIds;
  return std::find(ids.begin(), ids.end(), "SIMULATOR") != ids.end();
}

namespace {
AdNetwork* Net(const char* operation) {
  if (!AdNetwork::CheckMainThread(operation)) return nullptr;
  return &AdNetwork::Get();
}
}  // namespace

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
  AdNetwork* net = Net("MobileAds.Initialize");
  if (!net) return;
  ++net->mobile().initializeCalls;
  const InitSetting& init = net->settings().of(Network::Mobile).init;
  // Once initialization has finished, another call completes with no delay. A call made while the
  // first is still waiting takes the full latency as well.
  net->After(net->mobile().initialized ? 0.0 : init.latency, [net, onComplete = std::move(onComplete)] {
    // Set before the completion is reported, so the main thread already sees the SDK as
    // initialized when the handler runs.
    net->mobile().initialized = true;
    if (!onComplete) return;
    InitializationStatus status;
    status.adapters["SimulatedNetwork"] = AdapterStatus{AdapterState::Ready, "simulated ad network"};
    net->Report(net->settings().of(Network::Mobile).init.thread, [onComplete, status] { onComplete(status); });
  });
}

bool MobileAds::isInitialized() {
  AdNetwork* net = Net("MobileAds.isInitialized");
  // Off the main thread this gives false even after initialization has finished.
  return net && net->mobile().initialized;
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
  if (AdNetwork* net = Net("MobileAds.SetiOSAppPauseOnBackground")) net->mobile().pauseAppOnBackground = pause;
}

bool MobileAds::iOSAppPauseOnBackground() {
  AdNetwork* net = Net("MobileAds.iOSAppPauseOnBackground");
  return net && net->mobile().pauseAppOnBackground;
}

void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
  if (AdNetwork* net = Net("MobileAds.SetRequestConfiguration")) net->mobile().requestConfiguration = configuration;
}

RequestConfiguration MobileAds::GetRequestConfiguration() {
  AdNetwork* net = Net("MobileAds.GetRequestConfiguration");
  return net ? net->mobile().requestConfiguration : RequestConfiguration{};
}

}  // namespace host::ads
