#pragma once
// What the ad network puts on screen, as plain data for the desktop runtime to draw (and for
// tests and scenarios to read). Rectangles are in screen pixels with the origin at the top
// left. Updated by the network every frame before the GUI pass.
#include <string>
#include <vector>

#include "host/ads/ad_types.h"

namespace host::ads {

// A full-screen interstitial or rewarded ad while it is on screen.
struct AdOverlay {
  bool showing = false;
  Network network = Network::Mobile;
  AdKind kind = AdKind::Interstitial;
  std::string unitId;      // ad unit id or placement id
  std::string advertiser;  // the simulated advertiser whose ad this is
  bool testAd = false;     // served from a sample unit or in test mode: draw a "Test Ad" badge
  double durationSeconds = 0;
  double elapsedSeconds = 0;
  double secondsLeft = 0;  // countdown; 0 once the ad has run to its end
  // The close/skip button: visible once skipping is allowed or the ad has ended.
  bool buttonVisible = false;
  std::string buttonLabel;  // "Skip" while an interstitial runs, "Close" otherwise
  bool ended = false;       // ran to its end and waits for the viewer to close it
};

// A loaded banner that is shown.
struct BannerStrip {
  std::string unitId;
  std::string advertiser;
  AdPosition position = AdPosition::Bottom;
  int x = 0, y = 0, width = 0, height = 0;  // pixels
  bool testAd = false;
};

struct AdPresentation {
  AdOverlay overlay;
  std::vector<BannerStrip> banners;  // visible banners, in creation order
  int screenWidth = 1080;            // pixels the rectangles were laid out for
  int screenHeight = 1920;
};

// The current engine's presentation; null when the engine has no ad network.
const AdPresentation* CurrentAdPresentation();
// Presses the overlay's close/skip button (desktop click, scenario step). Before the end it
// skips an interstitial or closes a rewarded ad early (no reward); after the end it closes
// the ad as finished. False when no ad shows or the button is not visible yet.
bool PressOverlayButton();

}  // namespace host::ads
