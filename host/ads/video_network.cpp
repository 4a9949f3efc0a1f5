/*
 * Moves each placement through Idle, Loading, Ready and Showing, then back to Idle to load again.
 * Initialize starts the first loads after a delay, IsReady reads the state, and Show passes a
 * request to the ad network, whose end or failure reports the result and then reloads. Loads and
 * shows each take a new token for the placement; a fill answer or reload that finds a different
 * token does nothing, so late callbacks cannot disturb newer work. The facade at the end checks
 * the thread before it reaches the current engine's network.
 */
#include "host/ads/video_network.h"

#include "host/ads/ad_network.h"
#include "host/core/log.h"

namespace host::ads {

const char* ToString(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "Failed";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Finished:
      return "Finished";
  }
  return "?";
}

bool VideoNetwork::isSupported() const { return net_.settings().of(Network::Video).init.supported; }

// Null means that the settings do not list the placement.
const AdKind* VideoNetwork::KindOf(const std::string& placementId) const {
  const auto& placements = net_.settings().of(Network::Video).placements;
  auto it = placements.find(placementId);
  return it == placements.end() ? nullptr : &it->second;
}

void VideoNetwork::Initialize(const std::string& gameId, bool testMode) {
  if (!AdNetwork::CheckMainThread("VideoAds.Initialize")) return;
  if (!isSupported()) {
    Debug::LogError("Video ads: this platform is not supported; Initialize is ignored");
    return;
  }
  if (gameId.empty()) {
    Debug::LogError("Video ads: Initialize needs a game id; the network stays uninitialised");
    return;
  }
  // A repeated call is dropped, so the game id and test mode of the first one stay in force.
  if (initializing_ || initialized_) return;
  initializing_ = true;
  gameId_ = gameId;
  testMode_ = testMode;
  net_.After(net_.settings().of(Network::Video).init.latency, [this] {
    initializing_ = false;
    // Must be set before the loop, because LoadPlacement returns early without it.
    initialized_ = true;
    for (const auto& [id, kind] : net_.settings().of(Network::Video).placements) LoadPlacement(id);
  });
}

void VideoNetwork::LoadPlacement(const std::string& placementId) {
  const AdKind* kind = KindOf(placementId);
  if (!kind || !initialized_) return;
  Placement& p = placements_[placementId];
  // A load under way or an ad in hand is left alone, so repeated calls do not ask for a second
  // fill.
  if (p.state == Placement::State::Loading || p.state == Placement::State::Ready) return;
  p.state = Placement::State::Loading;
  const uint64_t token = ++p.token;
  net_.RequestFill(Network::Video, *kind, [this, placementId, token](bool filled, const std::string& advertiser) {
    Placement& q = placements_[placementId];
    // Accepts only the answer to the latest request for this placement.
    if (q.token != token || q.state != Placement::State::Loading) return;
    if (filled) {
      q.state = Placement::State::Ready;
      q.advertiser = advertiser;
      return;
    }
    q.state = Placement::State::Idle;
    // The settings are read again, so a placement they no longer list is not retried.
    const AdKind* k = KindOf(placementId);
    if (!k) return;
    net_.After(net_.setting(Network::Video, *k).retryAfter, [this, placementId] {
      auto it = placements_.find(placementId);
      // Another call may have started a load during the delay; only a placement that is still idle
      // asks again.
      if (it != placements_.end() && it->second.state == Placement::State::Idle) LoadPlacement(placementId);
    });
  });
}

bool VideoNetwork::IsReady(const std::string& placementId) {
  if (!KindOf(placementId)) {
    // insert tells whether the id is new, so polling an unknown placement warns once.
    if (warnedUnknown_.insert(placementId).second)
      Debug::LogWarning("Video ads: unknown placement '" + placementId +
                        "' (placements are listed under video: placements in the ad settings)");
    return false;
  }
  if (!initialized_) return false;
  auto it = placements_.find(placementId);
  if (it == placements_.end()) {
    LoadPlacement(placementId);  // a placement added to the settings after initialisation
    return false;
  }
  return it->second.state == Placement::State::Ready;
}

void VideoNetwork::Show(const std::string& placementId, const ShowOptions& options) {
  if (!AdNetwork::CheckMainThread("VideoAds.Show")) return;
  // Copied into the closures below, because the result arrives after the caller's options may be
  // gone.
  auto callback = options.resultCallback;
  auto report = [this, callback](ShowResult result) {
    if (callback) net_.Report(ReportThread::Main, [callback, result] { callback(result); });
  };
  if (!IsReady(placementId)) {
    Debug::LogWarning("Video ads: placement '" + placementId + "' is not ready; the show fails");
    net_.After(0, [report] { report(ShowResult::Failed); });
    return;
  }
  Placement& p = placements_[placementId];
  // Leaving Ready before the show begins makes a second Show of this placement fail instead of
  // using the same ad twice.
  p.state = Placement::State::Showing;
  const uint64_t token = ++p.token;
  auto reload = [this, placementId, token] {
    Placement& q = placements_[placementId];
    if (q.token != token) return;
    q.state = Placement::State::Idle;
    LoadPlacement(placementId);
  };
  AdNetwork::ShowRequest request;
  request.network = Network::Video;
  request.kind = *KindOf(placementId);
  request.unitId = placementId;
  // The name that came with the fill, so the show carries the advertiser of the loaded ad.
  request.advertiser = p.advertiser;
  request.testAd = testMode_;
  request.onEnd = [report, reload](ShowEnd how) {
    // An end other than Finished counts as Skipped; Failed comes only from onFailed or from a
    // placement that was not ready.
    report(how == ShowEnd::Finished ? ShowResult::Finished : ShowResult::Skipped);
    reload();
  };
  request.onFailed = [report, reload](const AdError&) {
    report(ShowResult::Failed);
    reload();
  };
  net_.BeginShow(std::move(request));
}

// ---- facade ------------------------------------------------------------------------------

namespace {
// The current engine's video network, checked before the engine is looked up (an SDK thread
// must not read the process's current engine).
VideoNetwork* Video(const char* operation) {
  if (!AdNetwork::CheckMainThread(operation)) return nullptr;
  return &AdNetwork::Get().video();
}
}  // namespace

// Off the main thread Video() returns null, so the queries answer false and the operations do
// nothing.
bool VideoAds::isSupported() {
  auto* v = Video("VideoAds.isSupported");
  return v && v->isSupported();
}
bool VideoAds::isInitialized() {
  auto* v = Video("VideoAds.isInitialized");
  return v && v->isInitialized();
}
void VideoAds::Initialize(const std::string& gameId, bool testMode) {
  if (auto* v = Video("VideoAds.Initialize")) v->Initialize(gameId, testMode);
}
bool VideoAds::IsReady(const std::string& placementId) {
  auto* v = Video("VideoAds.IsReady");
  return v && v->IsReady(placementId);
}
void VideoAds::Show(const std::string& placementId, const ShowOptions& options) {
  if (auto* v = Video("VideoAds.Show")) v->Show(placementId, options);
}

}  // namespace host::ads
