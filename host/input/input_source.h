#pragma once
// InputSource: where key and pointer events come from (the scripted source for tests,
// scenarios and the bot; the SDL source on the desktop).
namespace host {

class InputSystem;

class InputSource {
 public:
  virtual ~InputSource() = default;
  // Called at the input point of every frame. Pushes what happened since the previous call
  // into the system (PushKey, PushPointer, ReleaseAll); it takes effect in this frame.
  // Pointer positions are pixels with the origin at the bottom-left of the window (a
  // top-left source flips y with Screen::height()); pointer buttons are Mouse0..Mouse2 keys.
  virtual void Poll(InputSystem& input) = 0;
};

}  // namespace host
