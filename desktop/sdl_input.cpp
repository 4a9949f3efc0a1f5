/*
 * Turns SDL's keyboard, mouse, touch and game controller input into key and pointer events for the
 * host's InputSystem. Handle queues events as SDL delivers them; Poll adds what changed on the pad
 * and the touch controls, then passes the queue on in order and empties it. The devices share
 * holders_, a bit mask per key of who holds it, so a key held by two of them is pressed and
 * released once. Stick movement skips the queue: Poll sets it directly as scripted axes.
 */
#include "desktop/sdl_input.h"

#include <cmath>

#include "host/input/input_system.h"

namespace desktop {

using host::KeyCode;

// Letters, 1 to 9 and F1 to F12 are mapped by offset, so KeyCode must keep each run unbroken and
// in SDL's order: SDL_SCANCODE_C gives KeyCode::A + 2. SDL numbers 0 after 9, which is why it has
// its own case.
std::optional<KeyCode> KeyFromScancode(SDL_Scancode c) {
  if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - SDL_SCANCODE_A));
  if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (c - SDL_SCANCODE_1));
  if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (c - SDL_SCANCODE_F1));
  switch (c) {
    case SDL_SCANCODE_0:
      return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE:
      return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE:
      return KeyCode::Escape;
    case SDL_SCANCODE_TAB:
      return KeyCode::Tab;
    case SDL_SCANCODE_BACKSPACE:
      return KeyCode::Backspace;
    case SDL_SCANCODE_LCTRL:
      return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL:
      return KeyCode::RightControl;
    case SDL_SCANCODE_LSHIFT:
      return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT:
      return KeyCode::RightShift;
    case SDL_SCANCODE_LALT:
      return KeyCode::LeftAlt;
    case SDL_SCANCODE_UP:
      return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN:
      return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT:
      return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT:
      return KeyCode::RightArrow;
    default:
      return std::nullopt;
  }
}

SdlInput::~SdlInput() {
  if (pad_) SDL_GameControllerClose(pad_);
}

// Queues an event only when the key's mask changes between empty and not empty, so repeating a
// state queues nothing.
void SdlInput::Hold(KeyCode key, Holder who, bool down) {
  unsigned& h = holders_[static_cast<int>(key)];
  const bool before = h != 0;
  h = down ? (h | who) : (h & ~who);
  // A key held by both the keyboard and the pad goes up only when both let go.
  if (before != (h != 0)) events_.push_back({false, key, h != 0});
}

// Positions leave here in pixels with y counted upwards: with scale 2 and height 1080, a mouse at
// y 100 becomes 1080 - 200 = 880, and upward motion becomes positive.
void SdlInput::Handle(const SDL_Event& e, float scale, int height) {
  switch (e.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int w = 0;
      if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GL_GetDrawableSize(win, &w, nullptr);
      // With no window to ask, the last finger's width serves, or else a 16:9 guess: height 900
      // gives 1600.
      if (w < 1) w = width_ > 0 ? width_ : static_cast<int>(height * 16 / 9);
      HandleFinger(e.tfinger, e.type, w, height);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) return;
      if (e.type == SDL_KEYDOWN) touch_.NoteOtherInput();
      if (auto k = KeyFromScancode(e.key.keysym.scancode)) Hold(*k, kKeyboard, e.type == SDL_KEYDOWN);
      return;
    case SDL_MOUSEMOTION: {
      // SDL also makes mouse events out of touches; the finger cases handle those already, and
      // letting them through would report touch as other input.
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      if (e.motion.xrel != 0 || e.motion.yrel != 0) touch_.NoteOtherInput();
      const float x = e.motion.x * scale, y = height - e.motion.y * scale;
      events_.push_back({true, KeyCode::None, false, x, y, e.motion.xrel * scale, -e.motion.yrel * scale});
      pointerX_ = x;
      pointerY_ = y;
      return;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;
      touch_.NoteOtherInput();
      const int b = e.button.button;
      const KeyCode k = b == SDL_BUTTON_LEFT     ? KeyCode::Mouse0
                        : b == SDL_BUTTON_RIGHT  ? KeyCode::Mouse1
                        : b == SDL_BUTTON_MIDDLE ? KeyCode::Mouse2
                                                 : KeyCode::None;
      if (k == KeyCode::None) return;
      // The press happens where the button is, even without a motion event before it.
      const float x = e.button.x * scale, y = height - e.button.y * scale;
      events_.push_back({true, KeyCode::None, false, x, y, 0, 0});
      pointerX_ = x;
      pointerY_ = y;
      // Queued after the pointer event, so the press is delivered once the pointer is in place.
      Hold(k, kKeyboard, e.type == SDL_MOUSEBUTTONDOWN);
      return;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
      return;
    case SDL_CONTROLLERDEVICEREMOVED:
      // An added event carries a device index but a removed one an instance id, hence the lookup.
      if (pad_ && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
        SDL_GameControllerClose(pad_);
        // Keys the pad still held are let go by the next PollPad, which finds no pad.
        pad_ = nullptr;
      }
      return;
    default:
      return;
  }
}

void SdlInput::HandleFinger(const SDL_TouchFingerEvent& f, Uint32 type, int width, int height) {
  width_ = width;
  // SDL gives finger positions as fractions of the window, from its top-left corner.
  const float x = f.x * static_cast<float>(width), y = static_cast<float>(height) - f.y * static_cast<float>(height);
  // Mixes in the touch device, so that finger 1 on two devices gives two ids.
  const int64_t id = static_cast<int64_t>(f.fingerId) ^ (static_cast<int64_t>(f.touchId) << 32);
  TouchControls::Action a;
  if (type == SDL_FINGERDOWN)
    a = touch_.Down(id, x, y, width, height);
  else if (type == SDL_FINGERMOTION)
    a = touch_.Move(id, x, y);
  else
    a = touch_.Up(id, x, y);
  using Kind = TouchControls::Action::Kind;
  switch (a.kind) {
    case Kind::UiPress:
    case Kind::UiMove:
    case Kind::UiRelease:
      // A tap on the interface is the left button where the finger is.
      events_.push_back({true, KeyCode::None, false, a.x, a.y, 0, 0});
      pointerX_ = a.x;
      pointerY_ = a.y;
      if (a.kind != Kind::UiMove) Hold(KeyCode::Mouse0, kTouch, a.kind == Kind::UiPress);
      break;
    case Kind::Look:
      // Looking sends movement only; the pointer stays where it last was.
      events_.push_back({true, KeyCode::None, false, pointerX_, pointerY_, a.dx, a.dy});
      break;
    case Kind::None:
      break;
  }
}

void SdlInput::PollTouch(host::InputSystem& input) {
  const host::TouchSettings& t = touch_.settings();
  const bool fire = touch_.fireHeld();
  if (((holders_[static_cast<int>(t.fire)] & kTouch) != 0) != fire) Hold(t.fire, kTouch, fire);
  // touchAxes_ remembers that the axes were set here, so they are cleared once when the stick is
  // let go, not on every poll.
  if (touch_.stickActive()) {
    const host::Vector2 v = touch_.stick();
    input.scripted().SetAxis(t.moveX, v.x);
    input.scripted().SetAxis(t.moveY, v.y);
    touchAxes_ = true;
  } else if (touchAxes_) {
    input.scripted().ClearAxis(t.moveX);
    input.scripted().ClearAxis(t.moveY);
    touchAxes_ = false;
  }
}

// Forgets all holds without queueing releases; the next Poll tells the input system instead. A pad
// button still down then counts as a new press, its bit being gone.
void SdlInput::ReleaseAll() {
  touch_.Reset();
  events_.clear();
  for (unsigned& h : holders_) h = 0;
  releaseAll_ = true;
}

void SdlInput::PollPad(host::InputSystem& input) {
  if (!pad_) {
    if (stickAxes_) {
      input.scripted().ClearAxis("Horizontal");
      input.scripted().ClearAxis("Vertical");
      stickAxes_ = false;
    }
    // Only the pad's bit is dropped, so a key also down on the keyboard stays down.
    for (int k = 0; k < host::kKeyCodeCount; ++k)
      if (holders_[k] & kPad) Hold(static_cast<KeyCode>(k), kPad, false);
    return;
  }
  auto button = [&](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad_, b) != 0; };
  auto axis = [&](SDL_GameControllerAxis a) { return SDL_GameControllerGetAxis(pad_, a) / 32767.0f; };
  const bool trigger = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > 0.5f;
  // One row per key, with buttons that share a key joined by ||: two rows for one key would undo
  // each other on every poll.
  const std::pair<KeyCode, bool> keys[] = {
      {KeyCode::UpArrow, button(SDL_CONTROLLER_BUTTON_DPAD_UP)},
      {KeyCode::DownArrow, button(SDL_CONTROLLER_BUTTON_DPAD_DOWN)},
      {KeyCode::LeftArrow, button(SDL_CONTROLLER_BUTTON_DPAD_LEFT)},
      {KeyCode::RightArrow, button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)},
      {KeyCode::Space, button(SDL_CONTROLLER_BUTTON_A)},
      {KeyCode::Escape, button(SDL_CONTROLLER_BUTTON_B) || button(SDL_CONTROLLER_BUTTON_START)},
      {KeyCode::LeftControl, button(SDL_CONTROLLER_BUTTON_X) || trigger},
      {KeyCode::F12, button(SDL_CONTROLLER_BUTTON_Y)},
      {KeyCode::LeftShift, button(SDL_CONTROLLER_BUTTON_LEFTSHOULDER)},
      {KeyCode::LeftAlt, button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER)},
  };
  for (const auto& [key, down] : keys)
    if (((holders_[static_cast<int>(key)] & kPad) != 0) != down) Hold(key, kPad, down);
  // Left stick: the movement axes, outside a dead zone.
  const float lx = axis(SDL_CONTROLLER_AXIS_LEFTX), ly = -axis(SDL_CONTROLLER_AXIS_LEFTY);
  const float dead = 0.2f;
  // The dead zone applies to each axis separately: (0.5, 0.1) sets 0.5 and 0.
  if (std::fabs(lx) > dead || std::fabs(ly) > dead) {
    input.scripted().SetAxis("Horizontal", std::fabs(lx) > dead ? lx : 0.0f);
    input.scripted().SetAxis("Vertical", std::fabs(ly) > dead ? ly : 0.0f);
    stickAxes_ = true;
  } else if (stickAxes_) {
    input.scripted().ClearAxis("Horizontal");
    input.scripted().ClearAxis("Vertical");
    stickAxes_ = false;
  }
  // Right stick: pointer movement (the look axes), about 600 pixels per second at full tilt.
  const float rx = axis(SDL_CONTROLLER_AXIS_RIGHTX), ry = -axis(SDL_CONTROLLER_AXIS_RIGHTY);
  // Added per poll, not scaled by time: 10 pixels at full tilt make 600 a second at 60 polls. Once
  // either axis passes the dead zone, both count.
  if (std::fabs(rx) > dead || std::fabs(ry) > dead)
    events_.push_back({true, KeyCode::None, false, pointerX_, pointerY_, rx * 10.0f, ry * 10.0f});
}

void SdlInput::Poll(host::InputSystem& input) {
  // Comes first, because ReleaseAll emptied the queue: whatever is in it now happened afterwards
  // and must survive the release.
  if (releaseAll_) {
    input.ReleaseAll();
    releaseAll_ = false;
  }
  PollPad(input);
  PollTouch(input);
  for (const Event& e : events_) {
    if (e.pointer)
      input.PushPointer(e.x, e.y, e.dx, e.dy);
    else
      input.PushKey(e.key, e.down);
  }
  events_.clear();
}

}  // namespace desktop
