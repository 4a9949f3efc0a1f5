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

// The on-screen controls of a touch screen: what they drive and how big they are. Lengths
// are millimetres on the display (converted with its DPI); no target is drawn smaller than
// minTargetMm across.
struct TouchSettings {
  std::string moveX = "Horizontal", moveY = "Vertical";  // the axes the stick drives
  KeyCode fire = KeyCode::LeftControl;                   // held while the fire button is
  float stickRadiusMm = 11.0f;                           // how far the thumb travels for a full push
  float deadZone = 0.15f;                                // fraction of the radius that reads 0
  float stickZone = 0.45f;                               // the left fraction of the screen where a thumb makes a stick
  float fireSizeMm = 15.0f;                              // fire button, across
  float marginMm = 6.0f;                                 // from the safe area's edges
  float lookScale = 1.0f;                                // pointer pixels per pixel dragged on the right part
  float minTargetMm = 9.0f;
  float opacity = 0.35f;  // of the drawn controls, 0 to 1
};

struct InputBindings {
  std::vector<AxisBinding> axes;
  std::vector<ButtonBinding> buttons;
  TouchSettings touch;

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
