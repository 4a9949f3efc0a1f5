#pragma once
// GUI: the immediate-mode GUI. Calls made during the GUI pass (OnGUI) are recorded in the
// current engine's UI system for this frame; the desktop draws them over the canvases. Rects
// are pixels from the top-left corner of the screen.
#include <string>

#include "host/ui/gui_style.h"
#include "host/ui/rect.h"

namespace host {

struct GUI {
  static void Box(const Rect& position, const std::string& text);
  static void Box(const Rect& position, const std::string& text, const GUIStyle& style);
  static void Label(const Rect& position, const std::string& text);
  static void Label(const Rect& position, const std::string& text, const GUIStyle& style);
  // The current engine's skin (a process-wide default when no UI system runs).
  static GUISkin& skin();
  // Multiplies what later calls draw.
  static Color color();
  static void SetColor(const Color& c);
};

}  // namespace host
