#pragma once
// Screen: the size of the game's window in pixels and the display's sleep time-out.
// Headless runs report 1280 x 720; the desktop sets the real size.
namespace host {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct Screen {
  static int width();   // pixels
  static int height();  // pixels
  static void SetResolution(int width, int height);  // both at least 1, else a logged error
  static int sleepTimeout();  // seconds, or SleepTimeout::NeverSleep / SystemSetting
  static void SetSleepTimeout(int timeout);
};

}  // namespace host
