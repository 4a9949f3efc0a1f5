#pragma once
// ColorBlock: the tints a button or slider gives its target graphic in each state.
#include "host/core/field_codec.h"
#include "host/core/math.h"

namespace host {

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
  Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
  Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
  float colorMultiplier = 1;
};

// Authored as a map of the fields above, any subset: {pressedColor: [0.5, 0.5, 0.5, 1]}.
template <>
struct FieldCodec<ColorBlock> {
  static std::string TypeName() { return "ColorBlock"; }
  static bool Read(ColorBlock& f, const DataNode& n, FieldContext& c);
  static DataNode Write(const ColorBlock& f);
  static void Remap(ColorBlock&, const ObjectRemap&) {}
};

}  // namespace host
