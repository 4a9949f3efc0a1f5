/*
 * Forwards each static query to whatever InputSystem::Get() returns at the moment of the call, so
 * nothing is kept here between calls. Mouse buttons have no path of their own: a button number is
 * turned into a key code and read through the same key queries.
 */
#include "host/input/input.h"

#include "host/input/input_system.h"

namespace host {

namespace {
// Relies on the three mouse codes being consecutive in KeyCode: button 2 gives Mouse0 + 2. Other
// numbers become None.
KeyCode MouseKey(int button) {
  return button >= 0 && button <= 2 ? static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button) : KeyCode::None;
}
}  // namespace

float Input::GetAxis(const std::string& axis) { return InputSystem::Get().GetAxis(axis); }
float Input::GetAxisRaw(const std::string& axis) { return InputSystem::Get().GetAxisRaw(axis); }
bool Input::GetKey(KeyCode key) { return InputSystem::Get().GetKey(key); }
bool Input::GetKeyDown(KeyCode key) { return InputSystem::Get().GetKeyDown(key); }
bool Input::GetKeyUp(KeyCode key) { return InputSystem::Get().GetKeyUp(key); }
bool Input::GetButton(const std::string& button) { return InputSystem::Get().GetButton(button); }
bool Input::GetButtonDown(const std::string& button) { return InputSystem::Get().GetButtonDown(button); }
bool Input::GetButtonUp(const std::string& button) { return InputSystem::Get().GetButtonUp(button); }
bool Input::GetMouseButton(int button) { return InputSystem::Get().GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return InputSystem::Get().GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return InputSystem::Get().GetKeyUp(MouseKey(button)); }
Vector3 Input::mousePosition() { return InputSystem::Get().mousePosition(); }

}  // namespace host
