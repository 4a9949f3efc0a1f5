#pragma once
// SdlInput: the desktop's device input. The runtime hands it the keyboard, mouse and gamepad
// events it pumps; at the engine's input point Poll() pushes them into the InputSystem: keys
// by their engine names, the pointer in pixels from the bottom-left (SDL counts from the top),
// mouse buttons as Mouse0..Mouse2. A gamepad drives the same keys (D-pad: arrows, A: Space,
// B: Escape, X and the right trigger: LeftControl, Y: F12, shoulders: LeftShift / LeftAlt,
// Start: Escape) and its left stick sets "Horizontal" / "Vertical" directly; the right stick
// moves the pointer axes. Finger events go to the touch controls (desktop/touch_controls.h):
// the stick sets the move axes, the fire button holds the fire key, look drags move the
// pointer and taps on the user interface press Mouse0 where they land. Mouse events SDL makes
// up from touches are ignored (the touch controls handle the touch itself).
#include <SDL.h>

#include <optional>
#include <vector>

#include "desktop/touch_controls.h"
#include "host/input/input_source.h"
#include "host/input/key_code.h"

namespace desktop {

std::optional<host::KeyCode> KeyFromScancode(SDL_Scancode code);

class SdlInput : public host::InputSource {
 public:
  ~SdlInput() override;
  // Keyboard, mouse and controller events; others are ignored. `drawableScale` converts window
  // coordinates to drawable pixels (HiDPI); `height` is the drawable height in pixels.
  void Handle(const SDL_Event& e, float drawableScale, int height);
  // The window lost focus: every held key and button is let go.
  void ReleaseAll();
  void Poll(host::InputSystem& input) override;
  TouchControls& touch() { return touch_; }
  const TouchControls& touch() const { return touch_; }

 private:
  enum Holder : unsigned { kKeyboard = 1, kPad = 2, kTouch = 4 };
  void HandleFinger(const SDL_TouchFingerEvent& f, Uint32 type, int width, int height);
  void PollTouch(host::InputSystem& input);
  void Hold(host::KeyCode key, Holder who, bool down);
  struct Event {
    bool pointer = false;
    host::KeyCode key = host::KeyCode::None;
    bool down = false;
    float x = 0, y = 0, dx = 0, dy = 0;
  };
  void PollPad(host::InputSystem& input);

  std::vector<Event> events_;
  unsigned holders_[host::kKeyCodeCount] = {};
  bool releaseAll_ = false;
  float pointerX_ = 0, pointerY_ = 0;
  SDL_GameController* pad_ = nullptr;
  bool stickAxes_ = false;
  TouchControls touch_;
  bool touchAxes_ = false;
  int width_ = 0;
};

}  // namespace desktop
