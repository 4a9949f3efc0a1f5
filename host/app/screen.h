#pragma once
// Screen: the size of the game's window in pixels, the part of it that is safe for the user
// interface (clear of a notch and rounded corners) and the display's sleep time-out.
// Headless runs report 1280 x 720 with no insets; the desktop sets the real size.
namespace host {

// Pixels along each edge of the screen that the user interface keeps clear of.
struct ScreenInsets {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const ScreenInsets&) const = default;
};

// The orientations the game runs in: landscape only (either way round).
enum class ScreenOrientation { LandscapeLeft, LandscapeRight };

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

struct Screen {
  static int width();                                // pixels
  static int height();                               // pixels
  static void SetResolution(int width, int height);  // both at least 1, else a logged error
  static int sleepTimeout();                         // seconds, or SleepTimeout::NeverSleep / SystemSetting
  static void SetSleepTimeout(int timeout);
  // Negative insets count as 0; insets that leave less than a tenth of the screen are scaled
  // down so the safe area keeps at least that.
  static ScreenInsets safeAreaInsets();
  static void SetSafeAreaInsets(const ScreenInsets& insets);
  // The safe area in pixels, origin bottom-left: x, y, width, height (each width/height >= 1).
  static void SafeArea(float& x, float& y, float& width, float& height);
};

}  // namespace host
