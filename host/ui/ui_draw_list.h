#pragma once
// What the desktop draws for the user interface, as plain data built by the UI system.
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/ui/gui_style.h"
#include "host/ui/image.h"
#include "host/ui/rect.h"
#include "host/ui/text_anchor.h"

namespace host {

class Graphic;

// One canvas element, in drawing order (later items on top).
struct UIDrawItem {
  enum class Kind { Image, Text };
  Kind kind = Kind::Image;
  const Graphic* source = nullptr;  // valid until the end of the frame
  Rect rect;                        // pixels, origin bottom-left
  Color color;                      // authored colour times the selectable tint
  int sortingOrder = 0;             // of the root canvas
  // Images.
  std::string sprite;
  ImageType imageType = ImageType::Simple;
  float fill = 1.0f;  // 0..1
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  // Texts.
  std::string text;
  float fontSize = 0;  // pixels
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font;
  bool wordWrap = true;
};

// One immediate-mode GUI element recorded during the GUI pass, in call order.
struct GUIDrawCommand {
  enum class Kind { Box, Label };
  Kind kind = Kind::Box;
  Rect rect;  // pixels, origin TOP-left (immediate-mode GUI coordinates)
  std::string text;
  GUIStyle style;           // a copy: later changes to the caller's style do not alter this frame
  Color color{1, 1, 1, 1};  // GUI::color at the time of the call
};

}  // namespace host
