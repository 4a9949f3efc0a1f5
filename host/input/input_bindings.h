#pragma once
// InputBindings: named axes and buttons and the keys behind them, read from
// assets/settings/input.yaml (the format is described at the top of that file).
#include <string>
#include <vector>

#include "host/core/data.h"
#include "host/input/key_code.h"

namespace host {

struct AxisBinding {
  enum class Source { Keys, PointerX, PointerY };
  std::string name;
  Source source = Source::Keys;
  std::vector<KeyCode> negative;  // keys pulling toward -1
  std::vector<KeyCode> positive;  // keys pulling toward +1
  // Keys: axis units per second toward the pressed direction. Pointer: axis units per pixel.
  float sensitivity = 3.0f;
  float gravity = 3.0f;  // axis units per second back to 0 when no key is held
  bool snap = true;      // pressing the opposite direction jumps to 0 first
  bool invert = false;
};

struct ButtonBinding {
  std::string name;
  std::vector<KeyCode> keys;  // any of them
};

struct InputBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;

  // The shipped bindings, used when the settings file is missing or unreadable.
  static InputBindings Defaults();
  const AxisBinding* FindAxis(const std::string& name) const;
  const ButtonBinding* FindButton(const std::string& name) const;
};

// Reads the bindings. Each problem (unknown key name, field or value) goes to `errors` with
// file:line:column and the entry is skipped; false when the file cannot be read or parsed.
bool LoadInputBindings(const std::string& path, InputBindings& out, std::vector<std::string>& errors);
bool ParseInputBindings(const DataNode& root, InputBindings& out, std::vector<std::string>& errors);

}  // namespace host
