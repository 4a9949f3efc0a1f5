/*
 * Reads and writes a ColorBlock as a map keyed by field name. Reading is all or nothing: entries
 * go into a copy that replaces the target only when each of them was valid.
 */
#include "host/ui/color_block.h"

namespace host {

bool FieldCodec<ColorBlock>::Read(ColorBlock& f, const DataNode& n, FieldContext& c) {
  if (!n.IsMap()) {
    c.Error(n, "expected a map of normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier");
    return false;
  }
  // Starting from the current values lets a partial map change just the keys it names.
  ColorBlock out = f;
  // Below, the read stands to the left of && ok, so later entries are still read after one has
  // failed.
  bool ok = true;
  for (auto& [key, value] : n.entries()) {
    if (key == "normalColor")
      ok = ReadColor(out.normalColor, value, c) && ok;
    else if (key == "highlightedColor")
      ok = ReadColor(out.highlightedColor, value, c) && ok;
    else if (key == "pressedColor")
      ok = ReadColor(out.pressedColor, value, c) && ok;
    else if (key == "disabledColor")
      ok = ReadColor(out.disabledColor, value, c) && ok;
    else if (key == "colorMultiplier")
      ok = ReadFloat(out.colorMultiplier, value, c) && ok;
    else {
      c.Error(value, "unknown key '" + key +
                         "' in colors (normalColor, highlightedColor, pressedColor, disabledColor, colorMultiplier)");
      ok = false;
    }
  }
  if (ok) f = out;
  return ok;
}

// Writes all five fields, defaults included, so reading the map back does not depend on what the
// target held.
DataNode FieldCodec<ColorBlock>::Write(const ColorBlock& f) {
  DataNode n = DataNode::Map();
  n.Set("normalColor", FieldCodec<Color>::Write(f.normalColor));
  n.Set("highlightedColor", FieldCodec<Color>::Write(f.highlightedColor));
  n.Set("pressedColor", FieldCodec<Color>::Write(f.pressedColor));
  n.Set("disabledColor", FieldCodec<Color>::Write(f.disabledColor));
  n.Set("colorMultiplier", FieldCodec<float>::Write(f.colorMultiplier));
  return n;
}

}  // namespace host
