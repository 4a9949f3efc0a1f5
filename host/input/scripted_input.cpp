/*
 * Lets code play the part of a keyboard and pointer. Key and pointer calls queue steps in now_,
 * which Poll hands to the input system as ordinary events, while axis overrides sit in a map that
 * the system looks up by name on each read.
 */
#include "host/input/scripted_input.h"

#include "host/core/log.h"
#include "host/input/input_system.h"

namespace host {

void ScriptedInput::Press(KeyCode key) { now_.push_back({Step::Kind::Key, key, true}); }

void ScriptedInput::Release(KeyCode key) { now_.push_back({Step::Kind::Key, key, false}); }

// The release waits in next_, which Poll promotes to now_, so the key is down for one full frame.
void ScriptedInput::Tap(KeyCode key) {
  now_.push_back({Step::Kind::Key, key, true});
  next_.push_back({Step::Kind::Key, key, false});
}

void ScriptedInput::SetAxis(const std::string& axis, float value) { axes_[axis] = value; }

void ScriptedInput::ClearAxis(const std::string& axis) { axes_.erase(axis); }

void ScriptedInput::ClearAxes() { axes_.clear(); }

// The pointer refers to the stored value itself and must not be kept after that axis is cleared.
const float* ScriptedInput::AxisOverride(const std::string& axis) const {
  if (axes_.empty()) return nullptr;
  auto it = axes_.find(axis);
  return it == axes_.end() ? nullptr : &it->second;
}

void ScriptedInput::SetPointer(float x, float y) {
  now_.push_back({Step::Kind::PointerTo, KeyCode::None, false, x, y});
}

void ScriptedInput::MovePointer(float dx, float dy) {
  now_.push_back({Step::Kind::PointerBy, KeyCode::None, false, dx, dy});
}

KeyCode ScriptedInput::PointerKey(int button) {
  if (button < 0 || button > 2) {
    Debug::LogError("Input: there is no pointer button " + std::to_string(button) + " (0 left, 1 right, 2 middle)");
    return KeyCode::None;
  }
  // Relies on Mouse0, Mouse1 and Mouse2 being consecutive enumerators.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

void ScriptedInput::PressPointer(int button) {
  if (KeyCode k = PointerKey(button); k != KeyCode::None) Press(k);
}

void ScriptedInput::ReleasePointer(int button) {
  if (KeyCode k = PointerKey(button); k != KeyCode::None) Release(k);
}

void ScriptedInput::Click(float x, float y) {
  SetPointer(x, y);
  Tap(KeyCode::Mouse0);
}

void ScriptedInput::Poll(InputSystem& input) {
  // Pointer moves are relative to where the pointer is now, whoever moved it last.
  Vector3 at = input.mousePosition();
  // The pushed events are applied only later, so `at` tracks the position by hand. From (10, 10),
  // a SetPointer to (100, 50) and a MovePointer by (5, 0) push deltas (90, 40) and (5, 0), ending
  // at (105, 50).
  for (const Step& s : now_) {
    switch (s.kind) {
      case Step::Kind::Key:
        input.PushKey(s.key, s.down);
        break;
      case Step::Kind::PointerTo:
        input.PushPointer(s.x, s.y, s.x - at.x, s.y - at.y);
        at = {s.x, s.y, 0};
        break;
      case Step::Kind::PointerBy:
        input.PushPointer(at.x + s.x, at.y + s.y, s.x, s.y);
        at = {at.x + s.x, at.y + s.y, 0};
        break;
    }
  }
  now_ = std::move(next_);
  next_.clear();
}

}  // namespace host
