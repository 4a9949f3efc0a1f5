#pragma once
// Vocabulary shared by the ad SDK stand-ins, the simulated network behind them and the
// presentation the desktop draws. Plain data only.
#include <optional>
#include <string>
#include <string_view>

namespace host::ads {

// The three ad software stand-ins, each backed by its own part of the simulated network.
enum class Network { Mobile, Video, Mediation };
// What an ad request asks for. The video network serves interstitial and rewarded
// placements; mediation serves interstitials only.
enum class AdKind { Banner, Interstitial, Rewarded, RewardedInterstitial };
// What the simulated viewer does with a full-screen ad.
//   Finish: watches to the end (a rewarded ad pays), then the ad closes.
//   Skip: presses skip/close as soon as the button appears (skipAfter seconds in).
//   CloseEarly: closes the ad closeAfter seconds in, before the end.
//   Fail: the ad fails to show; nothing appears on screen.
//   Viewer: waits for the overlay's button (the desktop player or a scenario presses it).
enum class ViewerOutcome { Finish, Skip, CloseEarly, Fail, Viewer };
// Which thread reports a mobile SDK notification. The video network and mediation always
// report on the main thread.
enum class ReportThread { Main, Sdk };

constexpr int kAdKindCount = 4;
constexpr int kNetworkCount = 3;

const char* ToString(Network network);        // "mobile", "video", "mediation"
const char* ToString(AdKind kind);            // "banner", "interstitial", "rewarded", "rewarded_interstitial"
const char* ToString(ViewerOutcome outcome);  // "finish", "skip", "close_early", "fail", "viewer"
const char* ToString(ReportThread thread);    // "main", "sdk"
std::optional<Network> NetworkFromName(std::string_view name);
std::optional<AdKind> AdKindFromName(std::string_view name);
std::optional<ViewerOutcome> ViewerOutcomeFromName(std::string_view name);
std::optional<ReportThread> ReportThreadFromName(std::string_view name);

// Published sample (test) ad units of the simulated network. Any unit id loads; these are
// the ones that serve test ads (the overlay marks them "Test Ad").
struct SampleAdUnits {
  static constexpr const char* Banner = "sim-test/banner";
  static constexpr const char* Interstitial = "sim-test/interstitial";
  static constexpr const char* Rewarded = "sim-test/rewarded";
  static constexpr const char* RewardedInterstitial = "sim-test/rewarded-interstitial";
  static bool IsSample(std::string_view unitId);
};

// Where a banner sits on the screen.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* ToString(AdPosition position);

// Banner size in density-independent points (dp). An anchored adaptive size has its height
// worked out from the width when the banner is laid out.
struct AdSize {
  static constexpr int FullWidth = -1;  // the screen's width
  int width = 320;                      // dp, or FullWidth
  int height = 50;                      // dp; 0 for an adaptive size
  bool adaptive = false;

  static const AdSize Banner;           // 320 x 50
  static const AdSize MediumRectangle;  // 300 x 250
  static AdSize GetCurrentOrientationAnchoredAdaptiveBannerAdSizeWithWidth(int width);
  bool operator==(const AdSize&) const = default;
};

// An ad request. The game always sends an empty one (no keywords, no extras).
struct AdRequest {
  class Builder {
   public:
    AdRequest Build() const { return AdRequest{}; }
  };
};

// What a rewarded ad reports as earned (the game ignores both values).
struct Reward {
  std::string Type;
  double Amount = 0;
};

struct AdError {
  int code = 0;
  std::string message;
  std::string GetMessage() const { return message; }
};
enum AdErrorCode {
  kErrorInternal = 0,
  kErrorInvalidRequest = 1,
  kErrorNoFill = 3,
  kErrorNotReady = 4,
  kErrorAlreadyShowing = 5
};

// Arguments of the notifications.
struct AdEventArgs {};
struct AdFailedEventArgs {
  AdError error;
};

}  // namespace host::ads
