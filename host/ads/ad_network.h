#pragma once
// AdNetwork: the simulated ad network behind the three ad SDK stand-ins (MobileAds and its ad
// objects, VideoAds, AdMediation), installed as a service. Per network and ad kind it decides
// whether a request fills, how long loading takes, how long an ad shows and what the viewer
// does (NetworkSettings), and which thread reports each mobile SDK notification. Everything
// runs on the engine's real-time clock, which is virtual in headless runs, so a 5-second ad
// costs a few hundred frames of microseconds. Loads, shows and reports advance in the frame's
// animation hook; random choices come from the network's own seeded source, so a run is the
// same for the same seed.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/ads/ad_presentation.h"
#include "host/ads/ad_slot.h"
#include "host/ads/network_settings.h"
#include "host/ads/sdk_thread.h"
#include "host/core/random.h"
#include "host/engine.h"

namespace host::ads {

class VideoNetwork;
class AdMediation;
struct MobileSdkState;

// How a full-screen ad left the screen.
enum class ShowEnd { Finished, Skipped, ClosedEarly };

class AdNetwork : public Service {
 public:
  explicit AdNetwork(Engine& engine);
  ~AdNetwork() override;
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  static AdNetwork& Get();   // the current engine's; throws without one
  static AdNetwork* Find();  // null without an engine or network

  // ---- settings ----
  NetworkSettings& settings() { return settings_; }
  KindSetting& setting(Network n, AdKind k) { return settings_.of(n, k); }
  void SetSettings(const NetworkSettings& settings);
  // Reads a settings file (assets/settings/ads.yaml); on an error nothing changes.
  bool LoadSettingsFile(const std::string& path, std::string& error);
  // One step of settings; see docs/ads.md. On an error nothing changes.
  bool Apply(const DataNode& step, std::string& error);
  // Re-seeds the network's random source (0: the engine's seed).
  void Reseed(uint64_t seed);

  // ---- presentation ----
  const AdPresentation& presentation() const { return presentation_; }
  bool PressOverlayButton();
  void SetScreenSize(int widthPixels, int heightPixels);

  // ---- the stand-ins ----
  MobileSdkState& mobile() { return *mobile_; }
  VideoNetwork& video() { return *video_; }
  AdMediation& mediation() { return *mediation_; }
  const std::shared_ptr<NetworkLink>& link() const { return link_; }
  Engine& engine() { return engine_; }

  // Real seconds on the engine's clock.
  double now() const;
  // Runs `fn` on the main thread, in the network's hook, once `seconds` of real time passed.
  void After(double seconds, std::function<void()> fn);
  // Delivers a notification on the main thread (at once; only inside the hook) or on the SDK
  // thread (delivered, and waited for, at the end of this hook).
  void Report(ReportThread thread, std::function<void()> call);
  bool inHook() const { return inHook_; }
  // After the latency, rolls the fill and calls done(filled, advertiser) in the hook.
  void RequestFill(Network network, AdKind kind, std::function<void(bool, const std::string&)> done);

  struct ShowRequest {
    Network network = Network::Mobile;
    AdKind kind = AdKind::Interstitial;
    std::string unitId;
    std::string advertiser;
    bool testAd = false;
    std::function<void()> onOpened;                // the ad is on screen
    std::function<void(ShowEnd)> onEnd;            // it left the screen
    std::function<void(const AdError&)> onFailed;  // it could not show
  };
  // Starts a full-screen ad. The viewer outcome is rolled now. Fails (onFailed in the hook)
  // when another ad is on screen or the roll says the ad fails to show. Returns the show's id,
  // 0 when it failed.
  uint64_t BeginShow(ShowRequest request);
  // Takes a show off the screen without any notification (its ad object was destroyed).
  void CancelShow(uint64_t id);
  bool showing() const { return active_ != nullptr; }

  // SDK calls made from an SDK thread are refused with an error line naming the operation.
  static bool CheckMainThread(const char* operation);
  std::thread::id sdkThreadId() const { return sdk_.id(); }

  // Banners register here so the presentation can list them.
  void TrackBanner(const std::shared_ptr<AdSlot>& slot);
  void RefreshPresentation();

  void OnAnimate(double deltaSeconds) override;

 private:
  struct Timer {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };
  struct ActiveShow {
    uint64_t id;
    ShowRequest request;
    double start;
    double duration;
    double skipAfter;
    ViewerOutcome outcome;
    double endAt;  // scripted end, seconds after start; < 0 waits for the viewer
    ShowEnd scriptedEnd;
    bool ended = false;
  };
  ViewerOutcome RollOutcome(const KindSetting& s);
  const std::string& PickAdvertiser(Network network);
  void RunTimers();
  void AdvanceShow();
  void FinishShow(ShowEnd how);
  void UpdateOverlay();

  Engine& engine_;
  NetworkSettings settings_;
  RandomSource random_;
  std::shared_ptr<NetworkLink> link_;
  std::unique_ptr<MobileSdkState> mobile_;
  std::unique_ptr<VideoNetwork> video_;
  std::unique_ptr<AdMediation> mediation_;
  SdkThread sdk_;

  std::vector<Timer> timers_;
  uint64_t timerSeq_ = 0;
  std::unique_ptr<ActiveShow> active_;
  uint64_t showSeq_ = 0;
  bool pressPending_ = false;
  bool inHook_ = false;
  std::vector<std::weak_ptr<AdSlot>> banners_;
  AdPresentation presentation_;
};

// Applies one network step to the current engine's network (scenario runner, tests):
// {kind: rewarded, network: mobile, fill: true, latency: 0.5, outcome: finish, thread: sdk}.
// False with `error` (what and where) when the step is bad or no network is installed.
bool ApplyNetworkSetting(const DataNode& step, std::string& error);
// The same from option text such as "{kind: rewarded, fill: false}" (command line).
bool ApplyNetworkOption(const std::string& text, std::string& error);

}  // namespace host::ads
