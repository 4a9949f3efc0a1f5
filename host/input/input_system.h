#pragma once
// InputSystem: the keyboard and pointer as the game sees them in one frame.
// Sources (the scripted one, always present, and an optional device source) push events;
// at the input point of each frame (OnInput) the system applies them, so that for the rest
// of the frame GetKeyDown/GetKeyUp report the edges since the previous frame and the axes
// have moved. A key pressed and released between two frames is seen held for one frame and
// released in the next, so no press is lost.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/engine.h"
#include "host/input/input_bindings.h"
#include "host/input/input_source.h"
#include "host/input/key_code.h"
#include "host/input/scripted_input.h"

namespace host {

class InputSystem : public Service {
 public:
  // Reads the bindings from `bindingsPath`; a missing file is a warning and the built-in
  // bindings apply. An empty path takes the built-in bindings silently.
  explicit InputSystem(const std::string& bindingsPath = {});
  ~InputSystem() override;

  static InputSystem& Get();  // the current engine's
  static InputSystem* Find();

  ScriptedInput& scripted() { return scripted_; }
  // The device source (the desktop's SDL input); polled after the scripted source.
  void SetSource(std::unique_ptr<InputSource> source);
  InputSource* source() const { return source_.get(); }

  // Bindings.
  bool LoadBindings(const std::string& path);
  void SetBindings(InputBindings bindings);
  const InputBindings& bindings() const { return bindings_; }

  // Events from sources; applied at the next input point.
  void PushKey(KeyCode key, bool down);
  // Pointer position in pixels (origin bottom-left) and its movement since the last event.
  void PushPointer(float x, float y, float dx, float dy);
  // Everything held goes up (the window lost focus).
  void ReleaseAll();

  // Queries for the current frame.
  bool GetKey(KeyCode key) const { return held_[Index(key)]; }
  bool GetKeyDown(KeyCode key) const { return pressed_[Index(key)]; }
  bool GetKeyUp(KeyCode key) const { return released_[Index(key)]; }
  // Unknown axis or button names are reported once each and read as 0 / false.
  float GetAxis(const std::string& axis);
  float GetAxisRaw(const std::string& axis);
  bool GetButton(const std::string& button);
  bool GetButtonDown(const std::string& button);
  bool GetButtonUp(const std::string& button);
  Vector3 mousePosition() const { return {pointer_.x, pointer_.y, 0.0f}; }  // pixels
  Vector2 mouseDelta() const { return pointerDelta_; }                      // pixels this frame

  // While the application is paused nothing reaches the game: the sources are still polled
  // (what the player does meanwhile goes to what covers the game, a full-screen ad's button),
  // but their events are dropped, every key reads up and every axis 0 until it resumes.
  void OnInput() override;
  bool blocked() const { return blocked_; }
  // Applies pending events and moves the axes by `realSeconds` (OnInput uses the frame's
  // unscaled delta, so menus keep working at time scale 0).
  void Update(double realSeconds);

 private:
  struct Event {
    enum class Kind { Key, Pointer, ReleaseAll } kind;
    KeyCode key = KeyCode::None;
    bool down = false;
    float x = 0, y = 0, dx = 0, dy = 0;
  };
  static size_t Index(KeyCode key) {
    const size_t i = static_cast<size_t>(key);
    return i < static_cast<size_t>(kKeyCodeCount) ? i : 0;
  }
  void Block();
  bool AnyHeld(const std::vector<KeyCode>& keys) const;
  float Raw(const AxisBinding& axis) const;
  int AxisIndex(const std::string& name);
  const ButtonBinding* Button(const std::string& name);

  InputBindings bindings_;
  std::vector<float> axisValues_;  // smoothed, parallel to bindings_.axes
  ScriptedInput scripted_;
  std::unique_ptr<InputSource> source_;
  std::vector<Event> pending_;
  std::vector<Event> deferred_;  // releases of keys pressed in the same frame
  bool held_[kKeyCodeCount] = {};
  bool pressed_[kKeyCodeCount] = {};
  bool released_[kKeyCodeCount] = {};
  Vector2 pointer_;
  Vector2 pointerDelta_;
  std::set<std::string> reported_;  // unknown names already logged
  bool blocked_ = false;
};

}  // namespace host
