#pragma once
// How the simulated ad network behaves, per network and ad kind. Set from
// assets/settings/ads.yaml, from scenario steps and command-line options (both through
// ApplyNetworkSetting), and directly from tests. Times are real seconds.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "host/ads/ad_types.h"
#include "host/core/data.h"

namespace host::ads {

struct KindSetting {
  double fillRate = 1.0;     // chance, 0 to 1, that a request fills (fill: true/false = 1/0)
  double latency = 0.5;      // s from request to loaded (or no fill)
  double showSeconds = 5.0;  // s the ad runs before it has finished
  double skipAfter = 3.0;    // s until the skip/close button appears; a "skip" viewer presses it then
  double closeAfter = 1.0;   // s until a "close_early" viewer closes the ad
  double retryAfter = 5.0;   // s before the video network or mediation re-requests after no fill
  // Weighted viewer outcomes, rolled when the ad starts to show.
  std::vector<std::pair<ViewerOutcome, double>> outcomes{{ViewerOutcome::Finish, 1.0}};
  ReportThread thread = ReportThread::Main;
  std::string rewardType = "coins";  // what a rewarded ad reports as earned
  double rewardAmount = 1;
};

struct InitSetting {
  double latency = 0.2;  // s from Initialize to its completion
  ReportThread thread = ReportThread::Main;
  bool supported = true;  // the video network's is-supported answer
};

struct NetworkProfile {
  InitSetting init;
  KindSetting kinds[kAdKindCount];
  std::vector<std::string> advertisers{"Sample Advertiser"};
  // Video network only: placement id -> the kind of ad it serves.
  std::map<std::string, AdKind> placements;
};

struct NetworkSettings {
  NetworkProfile networks[kNetworkCount];
  uint64_t seed = 0;  // 0: the engine's seed

  NetworkSettings();  // the built-in defaults (the mobile SDK reports on its SDK thread)
  NetworkProfile& of(Network n) { return networks[static_cast<int>(n)]; }
  const NetworkProfile& of(Network n) const { return networks[static_cast<int>(n)]; }
  KindSetting& of(Network n, AdKind k) { return of(n).kinds[static_cast<int>(k)]; }
  const KindSetting& of(Network n, AdKind k) const { return of(n).kinds[static_cast<int>(k)]; }
};

// Reads a whole settings document (the shape of assets/settings/ads.yaml) over `settings`.
// On an error nothing is changed and `error` says what and where.
bool ReadNetworkSettings(const DataNode& root, NetworkSettings& settings, std::string& error);
// Applies one step ({network: mobile, kind: rewarded, fill: false, ...}; see docs/ads.md).
// On an error nothing is changed.
bool ApplyNetworkStep(const DataNode& step, NetworkSettings& settings, std::string& error);

}  // namespace host::ads
