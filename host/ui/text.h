#pragma once
// Text: a label drawn inside its rectangle. fontSize is in canvas units (scaled to pixels with
// the canvas). Fields are plain data: game code sets `text` directly.
#include <string>

#include "host/ui/graphic.h"
#include "host/ui/text_anchor.h"

namespace host {

class Text : public Graphic {
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1.0f); }
  Text(const Text&) = default;

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font = "DejaVuSans";
  bool wordWrap = true;

  static void Reflect(TypeBuilder<Text>& t);
};

}  // namespace host
