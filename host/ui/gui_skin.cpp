/*
 * Builds the default skin as a plain value that each caller owns. Fields not set here keep the
 * GUIStyle defaults, so fontSize stays 0 and the label has a transparent background and upper-left
 * text.
 */
#include "host/ui/gui_style.h"

namespace host {

GUISkin GUISkin::Default() {
  GUISkin skin;
  skin.box = GUIStyle("box");
  skin.box.alignment = TextAnchor::UpperCenter;
  skin.box.wordWrap = false;
  skin.box.normal.background = Color(0.1f, 0.1f, 0.1f, 0.8f);
  skin.box.normal.textColor = Color(0.8f, 0.8f, 0.8f, 1.0f);
  skin.box.padding = {4, 4, 4, 4};
  skin.label = GUIStyle("label");
  skin.label.wordWrap = true;
  skin.label.normal.textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
  // The order is left, right, top, bottom: 2 pixels at the sides, 3 above and below.
  skin.label.padding = {2, 2, 3, 3};
  skin.button = GUIStyle("button");
  skin.button.alignment = TextAnchor::MiddleCenter;
  skin.button.normal.background = Color(0.25f, 0.25f, 0.25f, 1.0f);
  skin.button.normal.textColor = Color(0.9f, 0.9f, 0.9f, 1.0f);
  skin.button.padding = {6, 6, 3, 3};
  return skin;
}

}  // namespace host
