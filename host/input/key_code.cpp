/*
 * Converts between KeyCode values and their names through one table indexed by the enumerator's
 * number. Settings, logs and scene fields can thus share the same spelling, and a new key needs
 * its name at the same position in the table as in the enum.
 */
#include "host/input/key_code.h"

#include <array>

namespace host {

namespace {

// In enumerator order; a static_assert below keeps the table and the enum the same length.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",      "A",          "B",           "C",
    "D",         "E",          "F",           "G",
    "H",         "I",          "J",           "K",
    "L",         "M",          "N",           "O",
    "P",         "Q",          "R",           "S",
    "T",         "U",          "V",           "W",
    "X",         "Y",          "Z",           "Alpha0",
    "Alpha1",    "Alpha2",     "Alpha3",      "Alpha4",
    "Alpha5",    "Alpha6",     "Alpha7",      "Alpha8",
    "Alpha9",    "Space",      "Return",      "Escape",
    "Tab",       "Backspace",  "LeftControl", "RightControl",
    "LeftShift", "RightShift", "LeftAlt",     "UpArrow",
    "DownArrow", "LeftArrow",  "RightArrow",  "F1",
    "F2",        "F3",         "F4",          "F5",
    "F6",        "F7",         "F8",          "F9",
    "F10",       "F11",        "F12",         "Mouse0",
    "Mouse1",    "Mouse2",
};
// A table that is too short would end in empty names, so the last entry is checked; Space and F1
// pin two positions further in.
static_assert(kNames.back() == "Mouse2" && kNames[static_cast<int>(KeyCode::Space)] == "Space" &&
                  kNames[static_cast<int>(KeyCode::F1)] == "F1",
              "the name table must follow the KeyCode order");

}  // namespace

// The match is exact and case-sensitive. The search starts at 1, so "None" is refused like an
// unknown name.
std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (int i = 1; i < kKeyCodeCount; ++i)
    if (kNames[static_cast<size_t>(i)] == name) return static_cast<KeyCode>(i);
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  const int i = static_cast<int>(key);
  return i >= 0 && i < kKeyCodeCount ? kNames[static_cast<size_t>(i)] : "None";
}

}  // namespace host

// Built on the first call and kept for the life of the program, so the pointer stays valid. Unlike
// KeyCodeFromName, this list includes "None".
const std::vector<std::pair<std::string, int>>* host::EnumNames<host::KeyCode>::Get() {
  static const std::vector<std::pair<std::string, int>> names = [] {
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < kKeyCodeCount; ++i) out.emplace_back(std::string(kNames[static_cast<size_t>(i)]), i);
    return out;
  }();
  return &names;
}
