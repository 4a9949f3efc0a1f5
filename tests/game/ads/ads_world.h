#pragma once
// An engine with the simulated ad network set for quick tests, and an ad manager.
#include <string>

#include "game/ads/ads_manager.h"
#include "host/ads/ad_network.h"
#include "support/world.h"

namespace ads_test {

using host::ads::AdKind;
using host::ads::Network;
using host::ads::ReportThread;
using host::ads::ViewerOutcome;

struct AdsWorld {
  host::testing::World world;
  host::ads::AdNetwork& net = host::ads::AdNetwork::Get();
  AdsManager* ads = nullptr;

  AdsWorld() {
    for (Network n : {Network::Mobile, Network::Video, Network::Mediation}) {
      net.settings().of(n).init.latency = 0.05;
      for (auto& k : net.settings().of(n).kinds) {
        k.latency = 0.05;
        k.showSeconds = 1.0;
        k.skipAfter = 0.5;
        k.closeAfter = 0.3;
        k.retryAfter = 100.0;  // a no-fill stays unfilled for the test
      }
    }
  }
  // Fill (or not) per network and kind; set before the manager starts so the first loads obey.
  void Fill(Network n, AdKind k, bool fill) { net.setting(n, k).fillRate = fill ? 1.0 : 0.0; }
  void Outcome(Network n, AdKind k, ViewerOutcome o) { net.setting(n, k).outcomes = {{o, 1.0}}; }
  void Thread(AdKind k, ReportThread t) { net.setting(Network::Mobile, k).thread = t; }

  AdsManager& Start(bool testMode = false, double settleSeconds = 0.5) {
    host::GameObject& go = world.Create("AdsManager");
    ads = go.AddComponent<AdsManager>();
    ads->AdmobSmartBannerIDAndroid = "unit/smart";
    ads->AdmobBigBannerIDAndroid = "unit/big";
    ads->AdmobInterstitialIDAndroid = "unit/interstitial";
    ads->AdmobRewardVideoIDAndroid = "unit/rewarded";
    ads->vidoraIDAndroid = "game-1";
    ads->vidoraInterstitialAndroid = "video";
    ads->vidoraRewardedAndroid = "rewardedVideo";
    ads->bundleIdentifierAndroid = "com.strandfall.game";
    ads->moreGamesPlay = "https://example.com/more";
    ads->TestMode = testMode;
    world.AdvanceReal(settleSeconds);  // by default both networks initialised, first ads loaded (or not filled)
    return *ads;
  }
  // The network kind on screen now, or none.
  bool Showing(Network n) const {
    return net.presentation().overlay.showing && net.presentation().overlay.network == n;
  }
  bool ShowingAny() const { return net.presentation().overlay.showing; }
};

}  // namespace ads_test
