#pragma once
// AdMediation: the ad-mediation package stand-in. Its shared instance is the current
// engine's. After Initialize it keeps one interstitial loaded (from the mediation part of the
// simulated network) and loads the next after each show. ShowInterstitial's closed-callback
// receives the name of the advertiser whose ad was shown, on the main thread; an ad that
// fails to show, or a call with nothing ready, shows nothing and calls nothing back.
#include <cstdint>
#include <functional>
#include <string>

namespace host::ads {

class AdNetwork;

class AdMediation {
 public:
  using ClosedCallback = std::function<void(const std::string& advertiser)>;

  explicit AdMediation(AdNetwork& network) : net_(network) {}
  static AdMediation& Instance();  // the current engine's shared instance

  void Initialize();
  bool isInitialized() const { return initialized_; }
  bool IsInterstitialReady() const { return state_ == State::Ready; }
  void ShowInterstitial(ClosedCallback onClosed);

 private:
  enum class State { Idle, Loading, Ready, Showing };
  void Load();

  AdNetwork& net_;
  bool initializing_ = false;
  bool initialized_ = false;
  State state_ = State::Idle;
  uint64_t token_ = 0;
  std::string advertiser_;
};

}  // namespace host::ads
