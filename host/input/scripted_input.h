#pragma once
// ScriptedInput: keys, axes and the pointer driven by code (tests, scenarios, the bot).
// Every call takes effect at the next frame's input point.
#include <map>
#include <string>
#include <vector>

#include "host/input/input_source.h"
#include "host/input/key_code.h"

namespace host {

class ScriptedInput : public InputSource {
 public:
  void Press(KeyCode key);  // held from the next frame until released
  void Release(KeyCode key);
  void Tap(KeyCode key);  // down in the next frame, up in the one after
  // Overrides the axis (GetAxis and GetAxisRaw read `value` as given) until cleared.
  void SetAxis(const std::string& axis, float value);
  void ClearAxis(const std::string& axis);
  void ClearAxes();
  const float* AxisOverride(const std::string& axis) const;
  // Pointer in pixels, origin bottom-left; the move also drives "Mouse X" / "Mouse Y".
  void SetPointer(float x, float y);
  void MovePointer(float dx, float dy);
  void PressPointer(int button);  // 0 left, 1 right, 2 middle
  void ReleasePointer(int button);
  void Click(float x, float y);  // move there and tap the left button

  void Poll(InputSystem& input) override;

 private:
  struct Step {
    enum class Kind { Key, PointerTo, PointerBy } kind;
    KeyCode key = KeyCode::None;
    bool down = false;
    float x = 0, y = 0;
  };
  static KeyCode PointerKey(int button);
  std::vector<Step> now_;   // for the next frame
  std::vector<Step> next_;  // for the frame after (the release of a tap)
  std::map<std::string, float> axes_;
};

}  // namespace host
