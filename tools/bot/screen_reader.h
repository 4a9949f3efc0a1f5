#pragma once
// ScreenReader: what a player sees of the interface and how they press it. Buttons are found
// by their label as shown, and pressed with the scripted pointer at their middle, so the
// click goes through the interface's own hit testing: a button covered by a panel or an ad
// cannot be pressed, just as on a phone.
#include <string>

#include "host/core/object.h"
#include "host/engine.h"

namespace host {
class Button;
}

namespace bot {

class ScreenReader {
 public:
  explicit ScreenReader(host::Engine& engine) : engine_(engine) {}

  // The active, interactable button whose label reads `label` (case does not matter), or null.
  host::Button* FindButton(const std::string& label) const;
  // Clicks the button with the pointer. False when something else is on top of its middle.
  bool Click(host::Button& button);
  // Finds and clicks; false when no such button is on screen or it is covered.
  bool ClickLabel(const std::string& label);

  // The full-screen ad on screen, if any.
  bool AdShowing() const;
  // Presses the ad's close/skip button as a viewer would: an interstitial as soon as it can be
  // skipped, a rewarded ad only once it has run to its end (so the reward is earned). True
  // when it pressed.
  bool AnswerAd();
  bool RewardedAdShowing() const;
  // Why the last click could not be made ("no button ...", "covered by ...").
  const std::string& problem() const { return problem_; }

 private:
  host::Engine& engine_;
  std::string problem_;
};

}  // namespace bot
