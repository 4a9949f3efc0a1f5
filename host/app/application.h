#pragma once
// Application: quitting, opening links in the system browser, the build and platform the
// game runs on. A facade on the current engine's ApplicationService.
#include <string>

#include "host/app/runtime_platform.h"

namespace host {

struct Application {
  static void Quit();  // asks the run loop to stop; logs "Application.Quit"
  static bool quitRequested();
  // http and https addresses only, percent-encoded, handed to the desktop's opener without a
  // shell and without waiting for it; headless runs log "OpenURL: <address>" instead.
  // A refused address is a logged error and returns false.
  static bool OpenURL(const std::string& url);
  static bool isDebugBuild();  // the development-build flag
  static RuntimePlatform platform();
  static void SetPlatformForTesting(RuntimePlatform platform);
  static std::string identifier();  // bundle identifier, "com.strandfall.game"
};

}  // namespace host
