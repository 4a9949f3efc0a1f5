#include "host/app/application_service.h"

#include <sys/wait.h>

#include <cstdlib>
#include <thread>

#include "host/ads/ad_presentation.h"
#include "host/app/url_opener.h"
#include "host/core/log.h"
#include "host/prefs/preference_store.h"

namespace host {

namespace {

// Development builds are every build but Release (the build defines the flag); without it,
// a build with assertions counts as one.
#if defined(STRANDFALL_DEVELOPMENT_BUILD)
constexpr bool kDevelopmentBuild = STRANDFALL_DEVELOPMENT_BUILD;
#elif defined(NDEBUG)
constexpr bool kDevelopmentBuild = false;
#else
constexpr bool kDevelopmentBuild = true;
#endif

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
    if (const char* v = std::getenv(name); v && *v) return true;
  return false;
}

}  // namespace

ApplicationService::ApplicationService(bool headless) : headless_(headless), developmentBuild_(kDevelopmentBuild) {}

ApplicationService::~ApplicationService() {
  if (openers_.empty()) return;
  // Openers still running outlive the engine; reap them off the main thread.
  std::thread([pids = openers_] {
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
  }).detach();
}

ApplicationService& ApplicationService::Get() { return Engine::current().Get<ApplicationService>(); }

ApplicationService* ApplicationService::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<ApplicationService>() : nullptr;
}

void ApplicationService::RequestQuit() {
  Debug::Log("Application.Quit");
  quitRequested_ = true;
}

bool ApplicationService::OpenURL(const std::string& address) {
  std::string url, why;
  if (!UrlOpener::Prepare(address, url, why)) {
    Debug::LogError("OpenURL: refused \"" + UrlOpener::Printable(address) + "\": " + why);
    return false;
  }
  if (headless_) {
    Debug::Log("OpenURL: " + url);
    return true;
  }
  std::string error;
  const bool started = launcher_ ? launcher_(url, error) : StartOpener(url, error);
  if (!started) {
    Debug::LogError("OpenURL: could not open " + url + ": " + error);
    return false;
  }
  return true;
}

bool ApplicationService::StartOpener(const std::string& url, std::string& error) {
  if (!HasDisplay()) {
    Debug::Log("OpenURL: " + url);  // nowhere to show a browser
    return true;
  }
  const pid_t pid = UrlOpener::Spawn({"xdg-open", url}, error);
  if (pid < 0) return false;
  Debug::Log("OpenURL: opening " + url);
  openers_.push_back(pid);
  return true;
}

void ApplicationService::OnFrameEnd() {
  for (size_t i = 0; i < openers_.size();) {
    int status = 0;
    const pid_t done = waitpid(openers_[i], &status, WNOHANG);
    if (done == 0) {
      ++i;
      continue;
    }
    if (done > 0 && WIFEXITED(status) && WEXITSTATUS(status) != 0)
      Debug::LogWarning("OpenURL: xdg-open failed with exit status " + std::to_string(WEXITSTATUS(status)));
    openers_.erase(openers_.begin() + static_cast<long>(i));
  }
  // A full-screen ad covers the game's activity as a phone's ad activity does: the app pauses
  // until it is gone (the mobile ad SDK's pause-app flag asks for this; the video network's
  // activity covers the game the same way).
  const ads::AdPresentation* ads = ads::CurrentAdPresentation();
  Engine::current().SetAppCovered(AppCover::FullScreenAd, ads && ads->overlay.showing);
}

void ApplicationService::SetResolution(int width, int height) {
  if (width < 1 || height < 1) {
    Debug::LogError("Screen: refused the resolution " + std::to_string(width) + " x " + std::to_string(height));
    return;
  }
  width_ = width;
  height_ = height;
}

}  // namespace host

namespace host {

void ApplicationService::OnApplicationPause(bool paused) {
  if (!paused) return;
  if (auto* store = Engine::current().Find<PreferenceStore>()) store->Save();
}

}  // namespace host
