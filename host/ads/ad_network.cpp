#include "host/ads/ad_network.h"

#include <algorithm>
#include <cmath>

#include "host/ads/ad_mediation.h"
#include "host/ads/mobile_ads.h"
#include "host/ads/video_network.h"
#include "host/core/log.h"
#include "host/scene/yaml_reader.h"

namespace host::ads {

AdNetwork::AdNetwork(Engine& engine)
    : engine_(engine),
      random_(engine.options().seed),
      link_(std::make_shared<NetworkLink>()),
      mobile_(std::make_unique<MobileSdkState>()),
      sdk_(engine) {
  // The video and mediation parts take *this, so they are made in the body, after the other
  // members have been constructed.
  link_->network = this;
  video_ = std::make_unique<VideoNetwork>(*this);
  mediation_ = std::make_unique<AdMediation>(*this);
}

AdNetwork::~AdNetwork() {
  // Ad slots share ownership of the link and may outlive the network. Clearing the pointer makes
  // AdSlot::network() return null instead of a dangling address.
  link_->network = nullptr;
  // The SDK thread is joined by sdk_'s destructor; nothing is queued outside the hook.
}

AdNetwork& AdNetwork::Get() { return Engine::current().Get<AdNetwork>(); }

AdNetwork* AdNetwork::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<AdNetwork>() : nullptr;
}

// ---- settings ----------------------------------------------------------------------------

void AdNetwork::SetSettings(const NetworkSettings& settings) {
  uint64_t oldSeed = settings_.seed;
  settings_ = settings;
  // Reseeding only on a changed seed lets a step that alters, say, a fill rate leave the random
  // sequence running on instead of restarting it.
  if (settings_.seed != oldSeed) Reseed(settings_.seed);
}

bool AdNetwork::LoadSettingsFile(const std::string& path, std::string& error) {
  DataNode root;
  if (!ReadYamlFile(path, root, error)) return false;
  NetworkSettings next = settings_;
  if (!ReadNetworkSettings(root, next, error)) return false;
  SetSettings(next);
  return true;
}

bool AdNetwork::Apply(const DataNode& step, std::string& error) {
  NetworkSettings next = settings_;
  if (!ApplyNetworkStep(step, next, error)) return false;
  SetSettings(next);
  return true;
}

void AdNetwork::Reseed(uint64_t seed) { random_.Seed(seed ? seed : engine_.options().seed); }

// ---- timing ------------------------------------------------------------------------------

double AdNetwork::now() const { return engine_.clock().realtimeSinceStartup(); }

void AdNetwork::After(double seconds, std::function<void()> fn) {
  // A negative delay counts as zero. The sequence number lets RunTimers keep timers with equal due
  // times in the order they were added.
  timers_.push_back({now() + std::max(0.0, seconds), ++timerSeq_, std::move(fn)});
}

void AdNetwork::Report(ReportThread thread, std::function<void()> call) {
  if (!inHook_) {
    // Reports are made from the hook; anything else waits for it so handlers never run
    // inside the game's own call into the SDK.
    After(0, [this, thread, call = std::move(call)]() mutable { Report(thread, std::move(call)); });
    return;
  }
  if (thread == ReportThread::Sdk)
    sdk_.Queue(std::move(call));
  else
    call();
}

void AdNetwork::RequestFill(Network network, AdKind kind, std::function<void(bool, const std::string&)> done) {
  const KindSetting& s = settings_.of(network, kind);
  After(s.latency, [this, network, kind, done = std::move(done)] {
    // Settings are read when the answer comes, so a step that changes the fill applies to
    // requests still under way.
    const KindSetting& now = settings_.of(network, kind);
    // Rates of 1 or more, and of 0 or less, are settled without drawing a random number, so they
    // do not advance the sequence at this point. With a rate of 0.25, a draw of 0.1 fills and a
    // draw of 0.6 does not.
    bool filled = now.fillRate >= 1.0 || (now.fillRate > 0.0 && random_.Range(0.0f, 1.0f) < now.fillRate);
    std::string advertiser = filled ? PickAdvertiser(network) : std::string();
    done(filled, advertiser);
  });
}

// The reference may point into the settings, so it must not be kept across SetSettings;
// RequestFill copies it into its own string. An empty or one-name list takes no random draw.
const std::string& AdNetwork::PickAdvertiser(Network network) {
  static const std::string kNone = "Sample Advertiser";
  const auto& names = settings_.of(network).advertisers;
  if (names.empty()) return kNone;
  if (names.size() == 1) return names.front();
  return names[static_cast<size_t>(random_.Range(0, static_cast<int>(names.size())))];
}

// Picks by weight, subtracting each weight until the roll falls below the current one. With finish
// at 3 and skip at 1, a draw of 0.8 gives a roll of 3.2; that is not below 3, and the 0.2 left
// over is below 1, so skip is chosen. A single entry is taken whatever its weight.
ViewerOutcome AdNetwork::RollOutcome(const KindSetting& s) {
  if (s.outcomes.empty()) return ViewerOutcome::Finish;
  if (s.outcomes.size() == 1) return s.outcomes.front().first;
  double total = 0;
  for (const auto& [o, w] : s.outcomes) total += w;
  double roll = random_.Range(0.0f, 1.0f) * total;
  for (const auto& [o, w] : s.outcomes) {
    if (roll < w) return o;
    roll -= w;
  }
  // Reached when the roll is not below the total, through rounding or because the weights add up
  // to zero. Searching backwards for a positive weight avoids choosing an outcome that was given
  // no chance.
  for (auto it = s.outcomes.rbegin(); it != s.outcomes.rend(); ++it)
    if (it->second > 0) return it->first;
  return ViewerOutcome::Finish;
}

// ---- shows -------------------------------------------------------------------------------

uint64_t AdNetwork::BeginShow(ShowRequest request) {
  // Failures go through a zero-delay timer, so onFailed runs in the hook and not inside the
  // caller's own BeginShow call.
  auto fail = [this](std::function<void(const AdError&)> onFailed, AdError error) {
    if (onFailed) After(0, [onFailed = std::move(onFailed), error] { onFailed(error); });
  };
  // This test comes before the roll, so a show refused because another is active uses up no random
  // number.
  if (active_) {
    fail(std::move(request.onFailed), AdError{kErrorAlreadyShowing, "another ad is on screen"});
    return 0;
  }
  const KindSetting& s = settings_.of(request.network, request.kind);
  ViewerOutcome outcome = RollOutcome(s);
  if (outcome == ViewerOutcome::Fail) {
    fail(std::move(request.onFailed), AdError{kErrorInternal, "the ad failed to show"});
    return 0;
  }
  auto show = std::make_unique<ActiveShow>();
  show->id = ++showSeq_;
  show->start = now();
  show->duration = s.showSeconds;
  show->skipAfter = s.skipAfter;
  show->outcome = outcome;
  // Running to the full duration is the starting case, and a skip or early close replaces it only
  // if it comes sooner. In a 30-second ad, a skip outcome with skipAfter at 5 ends at 5 as
  // Skipped, while skipAfter at 30 leaves it ending at 30 as Finished.
  show->endAt = s.showSeconds;
  show->scriptedEnd = ShowEnd::Finished;
  if (outcome == ViewerOutcome::Skip && s.skipAfter < s.showSeconds) {
    show->endAt = s.skipAfter;
    show->scriptedEnd = ShowEnd::Skipped;
  } else if (outcome == ViewerOutcome::CloseEarly && s.closeAfter < s.showSeconds) {
    show->endAt = s.closeAfter;
    show->scriptedEnd = ShowEnd::ClosedEarly;
  } else if (outcome == ViewerOutcome::Viewer) {
    show->endAt = -1;
  }
  // onOpened has to be copied into its timer before the next line moves the request away.
  if (request.onOpened) After(0, request.onOpened);
  show->request = std::move(request);
  active_ = std::move(show);
  pressPending_ = false;
  UpdateOverlay();
  return active_->id;
}

void AdNetwork::CancelShow(uint64_t id) {
  // Matching the id means a late cancel leaves a newer show alone, and cancelling one that has
  // already ended does nothing.
  if (!active_ || active_->id != id) return;
  active_.reset();
  pressPending_ = false;
  UpdateOverlay();
}

bool AdNetwork::PressOverlayButton() {
  if (!active_) return false;
  // Button visibility depends on the time, so the overlay is brought up to date before it is
  // tested.
  UpdateOverlay();
  if (!presentation_.overlay.buttonVisible) return false;
  // The press takes effect in the hook, where notifications are raised.
  pressPending_ = true;
  return true;
}

void AdNetwork::FinishShow(ShowEnd how) {
  // The show is moved out of active_ before onEnd runs, so the callback can begin another ad. The
  // local pointer keeps the request alive until the callback returns.
  std::unique_ptr<ActiveShow> done = std::move(active_);
  pressPending_ = false;
  UpdateOverlay();
  if (done->request.onEnd) done->request.onEnd(how);
}

void AdNetwork::AdvanceShow() {
  if (!active_) return;
  ActiveShow& s = *active_;
  double elapsed = now() - s.start;
  // A press is handled before the scripted end, so it decides the result when both fall in the
  // same frame. Pressing at 10 seconds of a 30-second ad gives Skipped for an interstitial and
  // ClosedEarly for the other kinds; from 30 seconds on it gives Finished.
  if (pressPending_) {
    bool finished = s.ended || elapsed + 1e-9 >= s.duration;
    bool rewardedKind = s.request.kind != AdKind::Interstitial;
    // FinishShow destroys the object that s refers to, so nothing may use s afterwards and the
    // function returns.
    FinishShow(finished ? ShowEnd::Finished : rewardedKind ? ShowEnd::ClosedEarly : ShowEnd::Skipped);
    return;
  }
  // A negative endAt skips this branch, leaving the show up until the button is pressed. The tiny
  // margin absorbs floating-point rounding.
  if (s.endAt >= 0 && elapsed + 1e-9 >= s.endAt) {
    FinishShow(s.scriptedEnd);
    return;
  }
  if (elapsed + 1e-9 >= s.duration) s.ended = true;  // waits for the viewer's press
  UpdateOverlay();
}

void AdNetwork::UpdateOverlay() {
  AdOverlay& o = presentation_.overlay;
  if (!active_) {
    o = AdOverlay{};
    return;
  }
  const ActiveShow& s = *active_;
  double elapsed = std::max(0.0, now() - s.start);
  o.showing = true;
  o.network = s.request.network;
  o.kind = s.request.kind;
  o.unitId = s.request.unitId;
  o.advertiser = s.request.advertiser;
  o.testAd = s.request.testAd;
  o.durationSeconds = s.duration;
  o.elapsedSeconds = std::min(elapsed, s.duration);
  o.secondsLeft = std::max(0.0, s.duration - elapsed);
  o.ended = s.ended || elapsed + 1e-9 >= s.duration;
  // The button appears at skipAfter or at the end, whichever is sooner. For a 15-second
  // interstitial with skipAfter at 5, it is hidden at 4 seconds, reads "Skip" at 6 and "Close" at
  // 15.
  o.buttonVisible = o.ended || elapsed + 1e-9 >= s.skipAfter;
  o.buttonLabel = (!o.ended && s.request.kind == AdKind::Interstitial) ? "Skip" : "Close";
}

bool AdNetwork::CheckMainThread(const char* operation) {
  if (!SdkThread::OnSdkThread()) return true;
  Debug::LogError(std::string("Ad SDK: ") + operation +
                  " was called on the SDK thread and is ignored; hand the call to the main thread with "
                  "MainThreadExecutor::ExecuteInUpdate");
  return false;
}

// ---- banners and presentation ------------------------------------------------------------

void AdNetwork::TrackBanner(const std::shared_ptr<AdSlot>& slot) { banners_.push_back(slot); }

void AdNetwork::SetScreenSize(int widthPixels, int heightPixels) {
  // Sizes below 1 are raised to 1, which keeps the layout scale above zero where
  // RefreshPresentation divides by it.
  presentation_.screenWidth = std::max(1, widthPixels);
  presentation_.screenHeight = std::max(1, heightPixels);
  RefreshPresentation();
}

void AdNetwork::RefreshPresentation() {
  // Banners are held weakly, so entries whose slot has been freed or marked Destroyed are cleared
  // out before layout.
  std::erase_if(banners_, [](const std::weak_ptr<AdSlot>& w) {
    auto s = w.lock();
    return !s || s->state == AdSlot::State::Destroyed;
  });
  const int sw = presentation_.screenWidth, sh = presentation_.screenHeight;
  // Points to pixels: a phone's short side is about 360 points.
  const double scale = std::min(sw, sh) / 360.0;
  // On a 1080 by 1920 screen the scale is 3 pixels per point, so the screen is 360 points wide and
  // a 320-point banner takes 960 pixels.
  const double screenWidthPoints = sw / scale;
  presentation_.banners.clear();
  for (const auto& w : banners_) {
    auto s = w.lock();
    if (!s || s->state != AdSlot::State::Loaded || !s->visible) continue;
    double wp = s->size.width == AdSize::FullWidth ? screenWidthPoints : s->size.width;
    double hp = s->size.height;
    // An adaptive height keeps the 320 to 50 proportion within 50 to 90 points. A width of 360
    // gives 56.25, rounded to 56, and a width of 728 gives 114, held at 90.
    if (s->size.adaptive || hp <= 0) hp = std::clamp(std::round(wp * 50.0 / 320.0), 50.0, 90.0);
    BannerStrip b;
    b.unitId = s->unitId;
    b.advertiser = s->advertiser;
    b.position = s->position;
    b.testAd = s->testAd;
    b.width = std::min(sw, static_cast<int>(std::lround(wp * scale)));
    b.height = std::min(sh, static_cast<int>(std::lround(hp * scale)));
    // The strip was limited to the screen size above, so these offsets cannot be negative. A
    // 960-pixel strip on a 1080-pixel screen is centred at x = 60.
    const int left = 0, centreX = (sw - b.width) / 2, right = sw - b.width;
    const int top = 0, centreY = (sh - b.height) / 2, bottom = sh - b.height;
    switch (s->position) {
      case AdPosition::Top:
        b.x = centreX, b.y = top;
        break;
      case AdPosition::Bottom:
        b.x = centreX, b.y = bottom;
        break;
      case AdPosition::TopLeft:
        b.x = left, b.y = top;
        break;
      case AdPosition::TopRight:
        b.x = right, b.y = top;
        break;
      case AdPosition::BottomLeft:
        b.x = left, b.y = bottom;
        break;
      case AdPosition::BottomRight:
        b.x = right, b.y = bottom;
        break;
      case AdPosition::Center:
        b.x = centreX, b.y = centreY;
        break;
    }
    presentation_.banners.push_back(std::move(b));
  }
}

// ---- the frame hook ----------------------------------------------------------------------

void AdNetwork::RunTimers() {
  // Timers added while running (a zero-latency request, a reload after a close) that are
  // already due run in this same pass; the bound keeps a zero-delay loop from hanging a frame.
  for (int round = 0; round < 64; ++round) {
    const double t = now();
    std::vector<Timer> due;
    // Due timers are moved out of the list before any of them runs, because a callback may call
    // After, and growing timers_ during this loop could invalidate the iterator.
    for (auto it = timers_.begin(); it != timers_.end();) {
      if (it->due <= t + 1e-9) {
        due.push_back(std::move(*it));
        it = timers_.erase(it);
      } else {
        ++it;
      }
    }
    if (due.empty()) return;
    // Timers with due times 1.0, 0.5 and 1.0 and sequence numbers 4, 5 and 6 run in the order 5,
    // 4, 6.
    std::sort(due.begin(), due.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
    for (auto& timer : due) engine_.Guard(nullptr, "ad network", timer.fn);
  }
}

void AdNetwork::OnAnimate(double) {
  inHook_ = true;
  RunTimers();
  AdvanceShow();
  RunTimers();  // the notifications of a show that just ended
  // Cleared before the SDK queue runs, so a Report made from one of those calls becomes a timer
  // for a later hook.
  inHook_ = false;
  sdk_.RunQueued();
  // Banners are laid out when they change (load, show, hide, destroy), not every frame.
}

// ---- free functions ----------------------------------------------------------------------

bool ApplyNetworkSetting(const DataNode& step, std::string& error) {
  AdNetwork* net = AdNetwork::Find();
  if (!net) {
    error = "no ad network is installed in the running engine";
    return false;
  }
  return net->Apply(step, error);
}

bool ApplyNetworkOption(const std::string& text, std::string& error) {
  DataNode node;
  if (!ReadYamlText(text, "ad network option", node, error)) return false;
  return ApplyNetworkSetting(node, error);
}

const AdPresentation* CurrentAdPresentation() {
  AdNetwork* net = AdNetwork::Find();
  // The pointer refers to data inside the network, so it must not be kept beyond that network's
  // life.
  return net ? &net->presentation() : nullptr;
}

bool PressOverlayButton() {
  AdNetwork* net = AdNetwork::Find();
  return net && net->PressOverlayButton();
}

}  // namespace host::ads
