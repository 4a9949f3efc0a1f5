#pragma once
// VideoNetwork: the video ad network SDK stand-in (one per engine, kept by the AdNetwork).
// Placements are ids that the settings map to interstitial or rewarded ads; after
// initialisation every known placement loads, and reloads after each show. A placement that
// did not fill is asked again after its kind's retry_after. Result callbacks arrive on the
// main thread. Game code uses the VideoAds facade.
#include <functional>
#include <map>
#include <set>
#include <string>

#include "host/ads/ad_types.h"

namespace host::ads {

class AdNetwork;

enum class ShowResult { Failed, Skipped, Finished };
const char* ToString(ShowResult result);

struct ShowOptions {
  std::function<void(ShowResult)> resultCallback;
};

class VideoNetwork {
 public:
  explicit VideoNetwork(AdNetwork& network) : net_(network) {}

  bool isSupported() const;
  bool isInitialized() const { return initialized_; }
  bool testMode() const { return testMode_; }
  const std::string& gameId() const { return gameId_; }
  // Initialisation completes after the init latency. Unsupported platform or empty game id:
  // an error line, and the network stays uninitialised (never ready).
  void Initialize(const std::string& gameId, bool testMode);
  bool IsReady(const std::string& placementId);
  // Not ready (or not initialised, or another ad on screen): the callback gets Failed.
  void Show(const std::string& placementId, const ShowOptions& options);

 private:
  struct Placement {
    enum class State { Idle, Loading, Ready, Showing } state = State::Idle;
    uint64_t token = 0;
    std::string advertiser;
  };
  const AdKind* KindOf(const std::string& placementId) const;
  void LoadPlacement(const std::string& placementId);

  AdNetwork& net_;
  bool initializing_ = false;
  bool initialized_ = false;
  bool testMode_ = false;
  std::string gameId_;
  std::map<std::string, Placement> placements_;
  std::set<std::string> warnedUnknown_;
};

// The facade game code calls: VideoAds::IsReady(vidoraRew), VideoAds::Show(id, options).
struct VideoAds {
  static bool isSupported();
  static bool isInitialized();
  static void Initialize(const std::string& gameId, bool testMode);
  static bool IsReady(const std::string& placementId);
  static void Show(const std::string& placementId, const ShowOptions& options);
};

}  // namespace host::ads
