#pragma once
// ApplicationService: the state behind Application and Screen for one engine.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "host/app/runtime_platform.h"
#include "host/app/screen.h"
#include "host/engine.h"

namespace host {

class ApplicationService : public Service {
 public:
  // Headless: links are logged, not opened.
  explicit ApplicationService(bool headless = true);
  ~ApplicationService() override;

  static ApplicationService& Get();  // the current engine's
  static ApplicationService* Find();

  bool headless() const { return headless_; }
  void SetHeadless(bool headless) { headless_ = headless; }

  void RequestQuit();
  bool quitRequested() const { return quitRequested_; }

  bool OpenURL(const std::string& address);
  // Starts the opener for a prepared address; the default runs xdg-open. Tests replace it.
  using Launcher = std::function<bool(const std::string& url, std::string& error)>;
  void SetLauncher(Launcher launcher) { launcher_ = std::move(launcher); }

  bool developmentBuild() const { return developmentBuild_; }
  void SetDevelopmentBuild(bool on) { developmentBuild_ = on; }
  RuntimePlatform platform() const { return platform_; }
  void SetPlatform(RuntimePlatform p) { platform_ = p; }
  const std::string& identifier() const { return identifier_; }

  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }
  void SetResolution(int width, int height);
  const ScreenInsets& safeAreaInsets() const { return safeArea_; }
  void SetSafeAreaInsets(const ScreenInsets& insets) { safeArea_ = insets; }
  int sleepTimeout() const { return sleepTimeout_; }
  void SetSleepTimeout(int timeout) { sleepTimeout_ = timeout; }

  // Reaps openers that have finished and reports the ones that failed; a full-screen ad that
  // came on or went off this frame pauses or resumes the app from the next frame.
  void OnFrameEnd() override;
  // Going away the store is flushed: a phone may end a paused app without another word.
  void OnApplicationPause(bool paused) override;

 private:
  bool StartOpener(const std::string& url, std::string& error);

  bool headless_;
  bool quitRequested_ = false;
  bool developmentBuild_;
  RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
  std::string identifier_ = "com.strandfall.game";
  int width_ = 1280;
  int height_ = 720;
  ScreenInsets safeArea_;
  int sleepTimeout_ = SleepTimeout::SystemSetting;
  Launcher launcher_;
  std::vector<pid_t> openers_;  // started, not yet reaped
};

}  // namespace host
