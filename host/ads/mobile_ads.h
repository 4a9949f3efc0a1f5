#pragma once
// MobileAds: the mobile ad SDK stand-in's global operations. Its ad objects are BannerView,
// InterstitialAd, RewardedAd and RewardedInterstitialAd; its notifications may arrive on the
// SDK thread (see AdNetwork), and handlers hand their work to the main thread with
// MainThreadExecutor::ExecuteInUpdate.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace host::ads {

enum class TagForChildDirectedTreatment { Unspecified, True, False };

struct RequestConfiguration {
  std::vector<std::string> TestDeviceIds;
  TagForChildDirectedTreatment TagForChildDirected = TagForChildDirectedTreatment::Unspecified;

  class Builder;
};

class RequestConfiguration::Builder {
 public:
  Builder& SetTestDeviceIds(std::vector<std::string> ids) {
    config_.TestDeviceIds = std::move(ids);
    return *this;
  }
  Builder& SetTagForChildDirectedTreatment(TagForChildDirectedTreatment tag) {
    config_.TagForChildDirected = tag;
    return *this;
  }
  RequestConfiguration build() const { return config_; }

 private:
  RequestConfiguration config_;
};

enum class AdapterState { NotReady, Ready };
struct AdapterStatus {
  AdapterState InitializationState = AdapterState::Ready;
  std::string Description;
};
struct InitializationStatus {
  std::map<std::string, AdapterStatus> adapters;
  const std::map<std::string, AdapterStatus>& getAdapterStatusMap() const { return adapters; }
};

// The SDK's per-engine state (kept by the network).
struct MobileSdkState {
  bool initialized = false;
  int initializeCalls = 0;
  bool pauseAppOnBackground = false;  // iOS only; kept and reported, it pauses nothing here
  RequestConfiguration requestConfiguration;
  // Test devices: "SIMULATOR" marks every ad of this simulated run a test ad.
  bool servesTestAds() const;
};

struct MobileAds {
  // Completion arrives after the init latency, on the thread the settings name (the SDK
  // thread by default). Each call gets its own completion.
  static void Initialize(std::function<void(const InitializationStatus&)> onComplete);
  static bool isInitialized();
  static void SetiOSAppPauseOnBackground(bool pause);
  static bool iOSAppPauseOnBackground();
  static void SetRequestConfiguration(const RequestConfiguration& configuration);
  static RequestConfiguration GetRequestConfiguration();
};

}  // namespace host::ads
