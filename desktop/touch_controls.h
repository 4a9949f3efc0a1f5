#pragma once
// TouchControls: the game's controls on a touch screen, from SDL's finger events (the same on
// Android, iOS and a desktop touch screen). Each finger takes one job when it lands:
//  - on the fire button (bottom right): holds the fire key until it lifts;
//  - on a user-interface element that takes clicks: presses and releases it as the mouse does;
//  - on the left part of the screen: a virtual stick centred where the thumb landed; its push
//    (dead zone, clamped to the unit circle) drives the move axes;
//  - on the rest: a drag that moves the pointer, which drives "Mouse X" (and "Mouse Y").
// Several fingers work at once (move, look and fire). The controls are drawn, semi-transparent
// and sized in millimetres from the display's DPI, while the last input came from a touch (or
// from the start with --touch) and a player is in the scene; a key or the mouse hides them.
// Positions are drawable pixels with the origin at the bottom left.
#include <cstdint>
#include <vector>

#include "host/core/math.h"
#include "host/input/input_bindings.h"
#include "host/ui/rect.h"

namespace desktop {

class UiRenderer;

class TouchControls {
 public:
  // What a finger event asks of the input source.
  struct Action {
    enum class Kind { None, UiPress, UiMove, UiRelease, Look } kind = Kind::None;
    float x = 0, y = 0;    // pixels
    float dx = 0, dy = 0;  // Look: pointer movement, pixels
  };
  // Answers whether a user-interface element that takes clicks is at a pixel.
  using UiProbe = bool (*)(float x, float y);

  void Configure(const host::TouchSettings& settings, float dotsPerInch);
  void SetForced(bool shown) { forced_ = shown; }
  void SetUiProbe(UiProbe probe) { uiProbe_ = probe; }

  // A finger landed, moved or lifted at (x, y) pixels on a drawable of width x height.
  Action Down(int64_t finger, float x, float y, int width, int height);
  Action Move(int64_t finger, float x, float y);
  Action Up(int64_t finger, float x, float y);
  // Every finger lets go (the window lost focus): what was held is released.
  void Reset();
  // A key or the mouse was used: the on-screen controls hide until the next touch.
  void NoteOtherInput() {
    touchedLast_ = false;
    forced_ = false;
  }

  // Whether the scene has someone to control (the controls are drawn only then).
  void SetInPlay(bool inPlay) { inPlay_ = inPlay; }
  bool visible() const { return (touchedLast_ || forced_) && inPlay_; }

  // The state the input source passes on at each input point.
  bool fireHeld() const;
  bool stickActive() const;
  host::Vector2 stick() const;  // -1..1 each way, inside the unit circle
  const host::TouchSettings& settings() const { return settings_; }

  // Layout for a drawable of this size (safe area from host::Screen), pixels.
  struct Layout {
    host::Vector2 stickRest;  // where the stick is drawn while no thumb is on it
    float stickRadius = 0;    // full push
    float knobRadius = 0;
    host::Vector2 fireCentre;
    float fireRadius = 0;
    float stickZoneRight = 0;  // x below which a thumb makes a stick
    float pixelsPerMm = 0;
  };
  Layout LayoutFor(int width, int height) const;
  void Draw(UiRenderer& ui, int width, int height) const;

 private:
  enum class Role { Stick, Look, Fire, Ui };
  struct Finger {
    int64_t id;
    Role role;
    host::Vector2 origin;  // the stick's centre, or where the finger was last
    host::Vector2 at;
  };
  Finger* Find(int64_t id);

  host::TouchSettings settings_;
  float pixelsPerMm_ = 96.0f / 25.4f;
  std::vector<Finger> fingers_;
  UiProbe uiProbe_ = nullptr;
  bool forced_ = false;
  bool touchedLast_ = false;
  bool inPlay_ = false;
  int width_ = 1280, height_ = 720;
};

}  // namespace desktop
