/*
 * Lays out the enabled canvases and uses that one ordered list both to draw and to find what the
 * pointer hits. Collect sorts the root canvases and Walk flattens each hierarchy into scratch_,
 * bottom first; BuildDrawList reads it forwards and RaycastAt backwards. In a frame, OnInput
 * passes the mouse state to ProcessPointer, which remembers the pressed selectable between calls,
 * and OnRender refreshes the tints. Immediate-mode commands are kept apart in gui_ until the next
 * frame begins.
 */
#include "host/ui/ui_system.h"

#include <algorithm>

#include "host/core/ref_list.h"
#include "host/input/input_system.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/selectable.h"
#include "host/ui/text.h"

namespace host {

UISystem::UISystem() : skin_(GUISkin::Default()) {}
UISystem::~UISystem() = default;

UISystem& UISystem::Get() { return Engine::current().Get<UISystem>(); }

// Gives null when no engine is current, which callers such as Selectable::OnDisable check for.
UISystem* UISystem::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<UISystem>() : nullptr;
}

namespace {

// Where an object sits in the loaded scenes: scene, then root, then sibling indices.
std::vector<int> HierarchyKey(const GameObject& go) {
  // Built from the leaf up and then reversed. Child 2 of child 0 of root 3 in scene 1 gives {1, 3,
  // 0, 2}; vectors compare element by element, so a parent sorts before its descendants.
  std::vector<int> key;
  for (const Transform* t = &go.transform(); t->parent(); t = t->parent()) key.push_back(t->GetSiblingIndex());
  const Transform& root = const_cast<Transform&>(go.transform()).root();
  int rootIndex = 0, sceneIndex = 0;
  if (Scene* scene = go.scene()) {
    const auto& roots = scene->roots();
    rootIndex = static_cast<int>(std::find(roots.begin(), roots.end(), &root.gameObject()) - roots.begin());
    if (Engine* e = Engine::currentOrNull()) {
      const auto& scenes = e->scenes();
      for (size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i].get() == scene) sceneIndex = static_cast<int>(i);
    }
  }
  key.push_back(rootIndex);
  key.push_back(sceneIndex);
  std::reverse(key.begin(), key.end());
  return key;
}

Rect Scaled(const Rect& r, float s) { return {r.x * s, r.y * s, r.width * s, r.height * s}; }

}  // namespace

void UISystem::AddCanvas(Canvas& canvas) { AddOnce(canvases_, canvas); }
void UISystem::RemoveCanvas(Canvas& canvas) { RemoveItem(canvases_, canvas); }
void UISystem::AddSelectable(Selectable& s) { AddOnce(selectables_, s); }
void UISystem::RemoveSelectable(Selectable& s) { RemoveItem(selectables_, s); }

// Visits an object before its children, so children are drawn over it. Rectangles stay in canvas
// units on the way down and are scaled only in the output; an object without a RectTransform hands
// its parent's rectangle on.
void UISystem::Walk(GameObject& go, const Rect& parent, bool isRoot, float scale, int order,
                    std::vector<Element>& out) {
  if (!go.activeInHierarchy()) return;
  Rect r = parent;
  if (!isRoot) {
    // A disabled canvas inside another hides its part of the interface.
    if (auto* c = go.GetComponent<Canvas>(); c && !c->enabled()) return;
    if (auto* rt = go.GetComponent<RectTransform>()) r = rt->RectIn(parent);
  }
  for (auto& c : go.components())
    if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->isActiveAndEnabled())
      out.push_back({g, Scaled(r, scale), order, scale});
  for (Transform* child : go.transform().children()) Walk(child->gameObject(), r, false, scale, order, out);
}

void UISystem::Collect(std::vector<Element>& out) {
  out.clear();
  struct Root {
    Canvas* canvas;
    std::vector<int> key;
  };
  std::vector<Root> roots;
  for (auto& ref : canvases_) {
    Canvas* c = ref.get();
    // Nested canvases are skipped because the walk of their root reaches them.
    if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    roots.push_back({c, HierarchyKey(c->gameObject())});
  }
  std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.key < b.key;
  });
  for (const Root& root : roots)
    Walk(root.canvas->gameObject(), root.canvas->canvasRect(), true, root.canvas->scaleFactor(),
         root.canvas->sortingOrder, out);
}

// The nearest enabled selectable wins, starting at the graphic itself. Disabled ones are passed
// over, but one that is merely not interactable is returned, so it still blocks.
Selectable* UISystem::HandlerOf(Graphic& graphic) const {
  for (const Transform* t = &graphic.transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->isActiveAndEnabled()) return s;
  return nullptr;
}

Graphic* UISystem::RaycastAt(const Vector2& pixel) {
  // Refills scratch_ on every hit test, so elements from an earlier Collect must not be held
  // across this call.
  Collect(scratch_);
  for (auto it = scratch_.rbegin(); it != scratch_.rend(); ++it)
    if (it->graphic->raycastTarget && it->pixels.Contains(pixel)) return it->graphic;
  return nullptr;
}

Selectable* UISystem::SelectableAt(const Vector2& pixel) {
  Graphic* g = RaycastAt(pixel);
  return g ? HandlerOf(*g) : nullptr;
}

// The press is handled before the release, so a down and an up in the same call make a full click.
// A down also takes precedence over held, so no drag is sent in that call.
void UISystem::ProcessPointer(const Vector2& pixel, bool down, bool held, bool up) {
  if (down) {
    // A press that never saw its release loses its pressed look here, without OnPointerUp.
    if (Selectable* old = pressed_.get()) old->SetPressed(false);
    pressed_.reset();
    if (Selectable* s = SelectableAt(pixel)) {
      // Remembered even when not interactable; the release then still sends OnPointerUp, and the
      // check there withholds the click.
      pressed_ = s;
      if (s->IsInteractable()) {
        s->SetPressed(true);
        s->OnPointerDown(pixel);
      }
    }
  } else if (held) {
    if (Selectable* s = pressed_.get(); s && s->IsInteractable()) {
      // Drags continue after the pointer leaves the element, so a slider can follow it past its
      // edge.
      s->OnDrag(pixel);
      s->SetPressed(SelectableAt(pixel) == s);  // pressed look only while over it
    }
  }
  if (up) {
    Selectable* s = pressed_.get();
    // Cleared before the callbacks, so that a handler which feeds in a new press does not have it
    // wiped afterwards.
    pressed_.reset();
    if (s) {
      s->SetPressed(false);
      s->OnPointerUp(pixel);
      // Checked after OnPointerUp, because that handler may have disabled or moved the element.
      if (s->IsInteractable() && SelectableAt(pixel) == s) s->OnPointerClick();
    }
  }
}

bool UISystem::ClickAt(const Vector2& pixel) {
  Selectable* s = SelectableAt(pixel);
  // Decided before the events run, since the click handler may change what lies under the pixel. A
  // slider receives the press and release but yields false.
  const bool clicks = s && s->IsInteractable() && dynamic_cast<Button*>(s) != nullptr;
  ProcessPointer(pixel, true, true, false);
  ProcessPointer(pixel, false, false, true);
  return clicks;
}

void UISystem::OnInput() {
  InputSystem* input = InputSystem::Find();
  if (!input) return;
  const bool down = input->GetKeyDown(KeyCode::Mouse0);
  const bool held = input->GetKey(KeyCode::Mouse0);
  const bool up = input->GetKeyUp(KeyCode::Mouse0);
  if (!down && !up && !(held && pressed_)) return;  // nothing to do: no layout work this frame
  const Vector3 p = input->mousePosition();
  ProcessPointer({p.x, p.y}, down, held, up);
}

void UISystem::OnFrameBegin() { gui_.clear(); }

void UISystem::OnRender() {
  // Fields such as colors and transition have no setter, so changes to them show up through this
  // pass.
  for (auto& ref : selectables_)
    if (Selectable* s = ref.get()) s->ApplyTint();
}

void UISystem::RecordGUI(GUIDrawCommand::Kind kind, const Rect& rect, const std::string& text, const GUIStyle& style) {
  GUIDrawCommand cmd;
  cmd.kind = kind;
  cmd.rect = rect;
  cmd.text = text;
  cmd.style = style;
  // Only the copy is adjusted; the caller's style keeps its zero or negative size.
  if (cmd.style.fontSize <= 0) cmd.style.fontSize = GUISkin::kDefaultFontSize;
  cmd.color = guiColor_;
  gui_.push_back(std::move(cmd));
}

// The returned reference is to drawList_, which the next call refills.
const std::vector<UIDrawItem>& UISystem::BuildDrawList() {
  Collect(scratch_);
  drawList_.clear();
  for (const Element& e : scratch_) {
    UIDrawItem item;
    item.source = e.graphic;
    item.rect = e.pixels;
    item.color = e.graphic->drawColor();
    item.sortingOrder = e.sortingOrder;
    if (auto* image = dynamic_cast<Image*>(e.graphic)) {
      item.kind = UIDrawItem::Kind::Image;
      item.sprite = image->sprite;
      item.imageType = image->type;
      item.fill = image->visibleFill();
      item.fillMethod = image->fillMethod;
      item.fillOrigin = image->fillOrigin;
      item.fillClockwise = image->fillClockwise;
    } else if (auto* text = dynamic_cast<Text*>(e.graphic)) {
      item.kind = UIDrawItem::Kind::Text;
      item.text = text->text;
      // Font size follows the canvas scale: 14 units at scale 2 become 28 pixels.
      item.fontSize = static_cast<float>(text->fontSize) * e.scale;
      item.alignment = text->alignment;
      item.font = text->font;
      item.wordWrap = text->wordWrap;
    } else {
      // A graphic that is neither image nor text draws nothing, yet it can still catch the pointer
      // in RaycastAt.
      continue;
    }
    drawList_.push_back(std::move(item));
  }
  return drawList_;
}

}  // namespace host
