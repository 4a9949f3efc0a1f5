#pragma once
// Input: the game's view of the current engine's InputSystem (keys, named axes and buttons,
// the pointer). Axis and button names come from assets/settings/input.yaml.
#include <string>

#include "host/core/math.h"
#include "host/input/key_code.h"

namespace host {

struct Input {
  // "Horizontal", "Vertical": -1..1, eased toward the keys; "Mouse X", "Mouse Y": pointer
  // movement this frame times the axis sensitivity.
  static float GetAxis(const std::string& axis);
  static float GetAxisRaw(const std::string& axis);  // keys: -1, 0 or 1, no easing
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool GetButton(const std::string& button);
  static bool GetButtonDown(const std::string& button);
  static bool GetButtonUp(const std::string& button);
  static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle; others read false
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static Vector3 mousePosition();  // pixels, origin bottom-left, z = 0
};

}  // namespace host
