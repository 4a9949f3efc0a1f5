/*
 * Passes window size, insets and sleep time-out through to the current engine's
 * ApplicationService, which holds them. Only the safe area is computed here, afresh on each call
 * from the stored size and insets.
 */
#include "host/app/screen.h"

#include <algorithm>

#include "host/app/application_service.h"

namespace host {

int Screen::width() { return ApplicationService::Get().screenWidth(); }
int Screen::height() { return ApplicationService::Get().screenHeight(); }
void Screen::SetResolution(int width, int height) { ApplicationService::Get().SetResolution(width, height); }
int Screen::sleepTimeout() { return ApplicationService::Get().sleepTimeout(); }
void Screen::SetSleepTimeout(int timeout) { ApplicationService::Get().SetSleepTimeout(timeout); }
ScreenInsets Screen::safeAreaInsets() { return ApplicationService::Get().safeAreaInsets(); }
void Screen::SetSafeAreaInsets(const ScreenInsets& insets) { ApplicationService::Get().SetSafeAreaInsets(insets); }

void Screen::SafeArea(float& x, float& y, float& width, float& height) {
  // Find rather than Get, so a layout can be computed with no engine running; the fallback matches
  // the service's starting size.
  ApplicationService* app = ApplicationService::Find();
  const float w = app ? static_cast<float>(app->screenWidth()) : 1280.0f;
  const float h = app ? static_cast<float>(app->screenHeight()) : 720.0f;
  ScreenInsets in = app ? app->safeAreaInsets() : ScreenInsets{};
  float l = static_cast<float>(std::max(0, in.left)), r = static_cast<float>(std::max(0, in.right));
  float t = static_cast<float>(std::max(0, in.top)), b = static_cast<float>(std::max(0, in.bottom));
  // A hand-set inset larger than the screen must not turn the layout inside out.
  if (l + r > w * 0.9f) {
    // Both sides shrink by one factor, keeping their ratio: on a 1280 wide screen, insets of 1000
    // and 1000 give k = 1152 / 2000 = 0.576, so 576 each and 128 pixels left.
    const float k = w * 0.9f / (l + r);
    l *= k;
    r *= k;
  }
  if (t + b > h * 0.9f) {
    const float k = h * 0.9f / (t + b);
    t *= k;
    b *= k;
  }
  x = l;
  y = b;
  width = std::max(1.0f, w - l - r);
  height = std::max(1.0f, h - t - b);
}

}  // namespace host
