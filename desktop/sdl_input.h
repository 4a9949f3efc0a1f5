#pragma once
// SdlInput: the desktop's device input. The runtime hands it the keyboard, mouse and gamepad
// events it pumps; at the engine's input point Poll() pushes them into the InputSystem: keys
// by their engine names, the pointer in pixels from the bottom-left (SDL counts from the top),
// mouse buttons as Mouse0..Mouse2. A gamepad drives the same keys (D-pad: arrows, A: Space,
// B: Escape, X and the right trigger: LeftControl, Y: F12, shoulders: LeftShift / LeftAlt,
// Start: Escape) and its left stick sets "Horizontal" / "Vertical" directly; the right stick
// moves the pointer axes.
#include <SDL.h>

#include <optional>
#include <vector>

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

 private:
  enum Holder : unsigned { kKeyboard = 1, kPad = 2 };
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
};

}  // namespace desktop
