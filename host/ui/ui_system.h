#pragma once
// UISystem: the canvases of the loaded scenes, their layout on the current screen, the
// pointer's clicks and drags, and the immediate-mode GUI's draw list for the frame.
//
// Pointer: at the input point of each frame the left button's press picks the topmost
// raycast-target graphic under the pointer (canvases by sortingOrder, then hierarchy order;
// within a canvas later in the hierarchy is on top). The first enabled button or slider on it
// or above it in the hierarchy handles the press; a release over the same element clicks it.
// What is not interactable still blocks: a click on it reaches nothing beneath.
//
// Everything the desktop draws is plain data: BuildDrawList() for the canvases, guiCommands()
// for the immediate-mode GUI of this frame.
#include <memory>
#include <vector>

#include "host/engine.h"
#include "host/ui/gui_style.h"
#include "host/ui/rect.h"
#include "host/ui/ui_draw_list.h"

namespace host {

class Canvas;
class Graphic;
class Selectable;

class UISystem : public Service {
 public:
  UISystem();
  ~UISystem() override;

  static UISystem& Get();  // the current engine's
  static UISystem* Find();

  // Canvases and selectables register themselves while enabled.
  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  void AddSelectable(Selectable& selectable);
  void RemoveSelectable(Selectable& selectable);

  // Hit testing at a pixel (origin bottom-left).
  Graphic* RaycastAt(const Vector2& pixel);
  // The button or slider that would handle a press there (possibly not interactable); null
  // when nothing or a plain graphic is hit.
  Selectable* SelectableAt(const Vector2& pixel);
  // Presses and releases the pointer at once; true when a button's click ran.
  bool ClickAt(const Vector2& pixel);
  // One frame of pointer state; OnInput feeds it from the InputSystem.
  void ProcessPointer(const Vector2& pixel, bool down, bool held, bool up);

  // Canvas elements in drawing order, laid out for the current screen.
  const std::vector<UIDrawItem>& BuildDrawList();
  const std::vector<UIDrawItem>& drawList() const { return drawList_; }

  // Immediate-mode GUI of the current frame (cleared when the next frame begins).
  void RecordGUI(GUIDrawCommand::Kind kind, const Rect& rect, const std::string& text, const GUIStyle& style);
  const std::vector<GUIDrawCommand>& guiCommands() const { return gui_; }
  GUISkin& skin() { return skin_; }
  Color guiColor() const { return guiColor_; }
  void SetGuiColor(const Color& c) { guiColor_ = c; }

  void OnFrameBegin() override;
  void OnInput() override;
  void OnRender() override;

 private:
  struct Element {
    Graphic* graphic;
    Rect pixels;
    int sortingOrder;
    float scale;  // pixels per canvas unit
  };
  // Every drawn graphic of every enabled root canvas, bottom first.
  void Collect(std::vector<Element>& out);
  void Walk(GameObject& go, const Rect& parent, bool isRoot, float scale, int order, std::vector<Element>& out);
  Selectable* HandlerOf(Graphic& graphic) const;

  std::vector<Ref<Canvas>> canvases_;
  std::vector<Ref<Selectable>> selectables_;
  std::vector<Element> scratch_;
  std::vector<UIDrawItem> drawList_;
  std::vector<GUIDrawCommand> gui_;
  GUISkin skin_;
  Color guiColor_ = Color::white();
  Ref<Selectable> pressed_;
};

}  // namespace host
