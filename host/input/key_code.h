#pragma once
// KeyCode: the keyboard keys and pointer buttons the game reads, by their engine names.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/field_codec.h"

namespace host {

enum class KeyCode : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  LeftControl,
  RightControl,
  LeftShift,
  RightShift,
  LeftAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,
};

// Number of KeyCode values, None included.
inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Mouse2) + 1;

// "LeftControl", "F12", "W", "Alpha3", "Mouse0": exactly the enumerator's name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
std::string_view KeyCodeName(KeyCode key);

}  // namespace host

// Scenes author keys by name ("F12", "LeftControl").
template <>
struct host::EnumNames<host::KeyCode> {
  static const std::vector<std::pair<std::string, int>>* Get();
};
