/*
 * Forwards immediate-mode calls to the current UI system, which holds the recorded commands, the
 * skin and the colour. Without one, drawing and SetColor do nothing, while skin and color still
 * return usable values.
 */
#include "host/ui/gui.h"

#include "host/ui/ui_system.h"

namespace host {

namespace {

GUISkin& FallbackSkin() {
  // Built on first use and shared from then on, so a change made through the returned reference
  // persists for later callers.
  static GUISkin skin = GUISkin::Default();
  return skin;
}

void Record(GUIDrawCommand::Kind kind, const Rect& position, const std::string& text, const GUIStyle& style) {
  if (UISystem* ui = UISystem::Find()) ui->RecordGUI(kind, position, text, style);
}

}  // namespace

void GUI::Box(const Rect& position, const std::string& text) { Box(position, text, skin().box); }
void GUI::Box(const Rect& position, const std::string& text, const GUIStyle& style) {
  Record(GUIDrawCommand::Kind::Box, position, text, style);
}
void GUI::Label(const Rect& position, const std::string& text) { Label(position, text, skin().label); }
void GUI::Label(const Rect& position, const std::string& text, const GUIStyle& style) {
  Record(GUIDrawCommand::Kind::Label, position, text, style);
}

// Returns a reference: editing it restyles later calls that pass no style of their own.
GUISkin& GUI::skin() {
  UISystem* ui = UISystem::Find();
  return ui ? ui->skin() : FallbackSkin();
}

Color GUI::color() {
  UISystem* ui = UISystem::Find();
  return ui ? ui->guiColor() : Color::white();
}

void GUI::SetColor(const Color& c) {
  if (UISystem* ui = UISystem::Find()) ui->SetGuiColor(c);
}

}  // namespace host
