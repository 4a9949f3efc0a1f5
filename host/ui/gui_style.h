#pragma once
// GUIStyle and GUISkin: how the immediate-mode GUI draws a box or a label. Styles are plain
// values: copy the skin's style and change the copy (`GUIStyle s = GUI::skin().box;
// s.fontSize = 40;`) without touching the skin.
#include <string>

#include "host/core/math.h"
#include "host/ui/text_anchor.h"

namespace host {

struct GUIStyleState {
  Color background{0, 0, 0, 0};  // fill behind the content; alpha 0: none
  Color textColor{1, 1, 1, 1};
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
};

struct GUIStyle {
  std::string name;
  int fontSize = 0;  // pixels; 0: the skin's default font size
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  GUIStyleState normal;
  RectOffset padding;

  GUIStyle() = default;
  explicit GUIStyle(std::string name_) : name(std::move(name_)) {}
};

struct GUISkin {
  static constexpr int kDefaultFontSize = 13;  // pixels
  GUIStyle box;
  GUIStyle label;
  GUIStyle button;

  // The built-in look: a translucent dark box with centred text on top, plain labels.
  static GUISkin Default();
};

}  // namespace host
