/*
 * Supplies built-in key, button and pointer bindings, and reads bindings from a YAML file into the
 * same structure. Loading turns the file into a DataNode tree, then walks its sections with a
 * Parser that appends each problem, with its position, to the caller's error list and carries on,
 * so one pass reports many mistakes. A bad entry costs only itself: the value keeps its default,
 * or the key, axis or button is left out. The built-in set is not merged into a loaded one.
 */
#include "host/input/input_bindings.h"

#include "host/scene/yaml_reader.h"

namespace host {

InputBindings InputBindings::Defaults() {
  using K = KeyCode;
  InputBindings b;
  AxisBinding horizontal;
  horizontal.name = "Horizontal";
  horizontal.negative = {K::A, K::LeftArrow};
  horizontal.positive = {K::D, K::RightArrow};
  AxisBinding vertical;
  vertical.name = "Vertical";
  vertical.negative = {K::S, K::DownArrow};
  vertical.positive = {K::W, K::UpArrow};
  AxisBinding mouseX;
  mouseX.name = "Mouse X";
  mouseX.source = AxisBinding::Source::PointerX;
  mouseX.sensitivity = 0.1f;
  // Starts as a copy of the X axis, so both share the 0.1 sensitivity: a movement of 20 reads as 2
  // on either.
  AxisBinding mouseY = mouseX;
  mouseY.name = "Mouse Y";
  mouseY.source = AxisBinding::Source::PointerY;
  b.axes = {horizontal, vertical, mouseX, mouseY};
  b.buttons = {{"Fire1", {K::LeftControl, K::Mouse0}},
               {"Fire2", {K::LeftAlt, K::Mouse1}},
               {"Fire3", {K::LeftShift, K::Mouse2}},
               {"Jump", {K::Space}},
               {"Submit", {K::Return}},
               {"Cancel", {K::Escape}}};
  return b;
}

// Exact, case-sensitive search; null when the name is absent. The pointer refers to an element of
// the axes vector, so adding or removing axes can invalidate it.
const AxisBinding* InputBindings::FindAxis(const std::string& name) const {
  for (auto& a : axes)
    if (a.name == name) return &a;
  return nullptr;
}

// Same contract as FindAxis: null when absent, and the pointer lasts only while the buttons vector
// is unchanged.
const ButtonBinding* InputBindings::FindButton(const std::string& name) const {
  for (auto& b : buttons)
    if (b.name == name) return &b;
  return nullptr;
}

namespace {

// Holds only a reference to the caller's error list, which must outlive the parser. Its methods
// add to that list and never clear it.
class Parser {
 public:
  explicit Parser(std::vector<std::string>& errors) : errors_(errors) {}

  void Error(const DataNode& where, const std::string& what) {
    errors_.push_back(where.where().ToString() + ": " + what);
  }

  // A key name or a list of them; unknown names are reported and left out.
  bool Keys(const DataNode& node, std::vector<KeyCode>& out) {
    // A single name and a list are brought into one form, so the loop below serves both.
    std::vector<const DataNode*> items;
    if (node.IsScalar()) {
      items.push_back(&node);
    } else if (node.IsSequence()) {
      for (auto& item : node.items()) items.push_back(&item);
    } else {
      Error(node, "expected a key name or a list of key names, found " + node.ToString());
      return false;
    }
    // One bad name doesn't stop the rest: [A, Foo, D] appends A and D, records one error and
    // returns false.
    bool ok = true;
    for (const DataNode* item : items) {
      auto key = item->IsScalar() ? KeyCodeFromName(item->scalar()) : std::nullopt;
      if (!key) {
        Error(*item,
              "unknown key \"" + item->ToString() + "\" (key names are like A, Alpha1, Space, LeftArrow, Mouse0)");
        ok = false;
        continue;
      }
      out.push_back(*key);
    }
    return ok;
  }

  // Zero is accepted, negatives are not. The value is read into a local first, so a rejected one
  // leaves the caller's default untouched.
  bool Number(const DataNode& node, const char* field, float& out) {
    float v = 0;
    if (!node.AsFloat(v) || v < 0) {
      Error(node, std::string(field) + " must be a number of 0 or more, found " + node.ToString());
      return false;
    }
    out = v;
    return true;
  }

  bool Flag(const DataNode& node, const char* field, bool& out) {
    if (!node.AsBool(out)) {
      Error(node, std::string(field) + " must be true or false, found " + node.ToString());
      return false;
    }
    return true;
  }

  // The touch section; a bad value is reported and keeps its default.
  void Touch(const DataNode& node, TouchSettings& t) {
    if (!node.IsMap()) {
      Error(node, "touch must be a map of fields");
      return;
    }
    // Pairs each numeric field with the address of its setting, so a new one needs an entry here
    // and in the list of known names in the message below.
    const std::pair<const char*, float*> numbers[] = {
        {"stickRadiusMm", &t.stickRadiusMm}, {"deadZone", &t.deadZone}, {"stickZone", &t.stickZone},
        {"fireSizeMm", &t.fireSizeMm},       {"marginMm", &t.marginMm}, {"lookScale", &t.lookScale},
        {"minTargetMm", &t.minTargetMm},     {"opacity", &t.opacity}};
    for (auto& [field, value] : node.entries()) {
      bool known = false;
      for (auto& [name, target] : numbers)
        if (field == name) {
          // Set before the value is checked, so a bad number is not reported a second time as an
          // unknown field.
          known = true;
          float v = *target;
          if (Number(value, name, v)) {
            // These three also have an upper limit: deadZone stops at 0.95, so 0.97 is reported
            // and the old value stays, while the other two accept up to 1.
            const bool fraction = field == "deadZone" || field == "stickZone" || field == "opacity";
            if (fraction && v > (field == "deadZone" ? 0.95f : 1.0f))
              Error(value, field + " must be a fraction below 1, found " + value.ToString());
            else
              *target = v;
          }
        }
      if (known) continue;
      if (field == "moveX" || field == "moveY") {
        if (value.IsScalar() && !value.scalar().empty())
          (field == "moveX" ? t.moveX : t.moveY) = value.scalar();
        else
          Error(value, field + " must be an axis name, found " + value.ToString());
      } else if (field == "fire") {
        // Read into a scratch list because Keys appends, whereas fire holds one key. Keys reports
        // an unknown name itself, so the branch below speaks up only for a value that isn't a
        // scalar.
        std::vector<KeyCode> keys;
        if (value.IsScalar() && Keys(value, keys) && !keys.empty())
          t.fire = keys[0];
        else if (!value.IsScalar())
          Error(value, "fire must be one key name, found " + value.ToString());
      } else {
        Error(value, "unknown field \"" + field +
                         "\" of touch (known: moveX, moveY, fire, stickRadiusMm, deadZone, stickZone, fireSizeMm, "
                         "marginMm, lookScale, minTargetMm, opacity)");
      }
    }
  }

  // A bad value is reported and keeps its default; false only when the axis cannot work at all.
  bool Axis(const std::string& name, const DataNode& node, AxisBinding& axis) {
    axis.name = name;
    if (!node.IsMap()) {
      Error(node, "axis \"" + name + "\" must be a map of fields");
      return false;
    }
    bool ok = true, hasKeys = false;
    // Remembers the pointer field's node, so that a conflict with keys is reported at that field
    // and not at the axis as a whole.
    const DataNode* pointer = nullptr;
    for (auto& [field, value] : node.entries()) {
      if (field == "negative" || field == "positive") {
        Keys(value, field == "negative" ? axis.negative : axis.positive);
        // Records that a key field is present, not that its names were valid. A misspelled key is
        // thus reported once, without a second complaint that the axis has no keys.
        hasKeys = true;
      } else if (field == "pointer") {
        pointer = &value;
        if (value.scalar() == "x")
          axis.source = AxisBinding::Source::PointerX;
        else if (value.scalar() == "y")
          axis.source = AxisBinding::Source::PointerY;
        else {
          Error(value, "pointer must be x or y, found " + value.ToString());
          ok = false;
        }
      } else if (field == "sensitivity") {
        Number(value, "sensitivity", axis.sensitivity);
      } else if (field == "gravity") {
        Number(value, "gravity", axis.gravity);
      } else if (field == "snap") {
        Flag(value, "snap", axis.snap);
      } else if (field == "invert") {
        Flag(value, "invert", axis.invert);
      } else {
        Error(value, "unknown field \"" + field + "\" of axis \"" + name +
                         "\" (known: negative, positive, pointer, sensitivity, gravity, snap, invert)");
      }
    }
    // Checked after the loop because the fields may come in any order.
    if (pointer && hasKeys) {
      Error(*pointer, "axis \"" + name + "\" has both keys and a pointer direction");
      ok = false;
    }
    if (!pointer && !hasKeys) {
      Error(node, "axis \"" + name + "\" has neither keys (negative, positive) nor a pointer direction");
      ok = false;
    }
    return ok;
  }

 private:
  std::vector<std::string>& errors_;
};

}  // namespace

// Returns true whatever it finds; the caller learns of bad content from the error list alone.
bool ParseInputBindings(const DataNode& root, InputBindings& out, std::vector<std::string>& errors) {
  Parser p(errors);
  // Clears earlier content before anything is checked, so a root that isn't a map leaves a
  // default-constructed InputBindings, not the set from Defaults().
  out = InputBindings{};
  if (!root.IsMap()) {
    p.Error(root, "the input settings must be a map with axes and buttons");
    return true;
  }
  for (auto& [section, value] : root.entries()) {
    if (section == "touch") {
      p.Touch(value, out.touch);
      continue;
    }
    if (section != "axes" && section != "buttons") {
      p.Error(value, "unknown section \"" + section + "\" (known: axes, buttons, touch)");
      continue;
    }
    if (!value.IsMap()) {
      p.Error(value, section + " must be a map from names to bindings");
      continue;
    }
    for (auto& [name, node] : value.entries()) {
      if (section == "axes") {
        // Only accepted axes are in the list, so the first valid definition wins, and a name whose
        // earlier entry was rejected can still be defined.
        if (out.FindAxis(name)) {
          p.Error(node, "axis \"" + name + "\" is defined twice");
          continue;
        }
        AxisBinding axis;
        if (p.Axis(name, node, axis)) out.axes.push_back(std::move(axis));
      } else {
        if (out.FindButton(name)) {
          p.Error(node, "button \"" + name + "\" is defined twice");
          continue;
        }
        ButtonBinding button{name, {}};
        p.Keys(node, button.keys);
        // A button survives with whichever of its keys were recognised and is dropped when none
        // were.
        if (!button.keys.empty()) out.buttons.push_back(std::move(button));
      }
    }
  }
  return true;
}

bool LoadInputBindings(const std::string& path, InputBindings& out, std::vector<std::string>& errors) {
  DataNode root;
  std::string error;
  // On a read failure the function returns before parsing, so the caller's bindings stay as they
  // were. False therefore means that the file could not be read, not that its settings were wrong.
  if (!ReadYamlFile(path, root, error)) {
    errors.push_back(error);
    return false;
  }
  return ParseInputBindings(root, out, errors);
}

}  // namespace host
