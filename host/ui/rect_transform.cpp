/*
 * Computes element rectangles on demand by walking up the hierarchy. ParentRectOf and LayoutRectOf
 * call each other until they reach a root canvas or an object without a parent, then RectIn
 * applies each element's anchors on the way back down. No result is stored, so edits to a field or
 * an ancestor count at the next query, and each query costs a walk up the ancestors.
 */
#include "host/ui/rect_transform.h"

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/ui/canvas.h"

namespace host {

namespace {

// The rectangle an object hands to its children, canvas units.
Rect LayoutRectOf(const GameObject& go);

Rect ParentRectOf(const GameObject& go) {
  Transform* parent = go.transform().parent();
  if (!parent) {
    // Outside any canvas: the whole screen at one unit per pixel.
    const Vector2 screen = UIScreenSize();
    return {0, 0, screen.x, screen.y};
  }
  return LayoutRectOf(parent->gameObject());
}

Rect LayoutRectOf(const GameObject& go) {
  // Tested before the RectTransform, so a root canvas takes its screen rectangle whatever its own
  // anchors say. A nested canvas falls through and is laid out like any other element.
  if (auto* canvas = go.GetComponent<Canvas>(); canvas && canvas->isRootCanvas()) return canvas->canvasRect();
  if (auto* rt = go.GetComponent<RectTransform>()) return rt->RectIn(ParentRectOf(go));
  // A plain object inside a canvas passes its parent's rectangle through.
  return ParentRectOf(go);
}

}  // namespace

Rect RectTransform::RectIn(const Rect& parent) const {
  const float minX = parent.x + anchorMin.x * parent.width;
  const float minY = parent.y + anchorMin.y * parent.height;
  const float maxX = parent.x + anchorMax.x * parent.width;
  const float maxY = parent.y + anchorMax.y * parent.height;
  // Example across the width: in a parent 1280 wide at x 0, anchors 0 to 1 with sizeDelta.x -40
  // give w = 1240. With pivot 0.5 and no offset the pivot sits at 640, so x = 640 - 620 = 20, a
  // margin of 20 on both sides.
  const float w = (maxX - minX) + sizeDelta.x;
  const float h = (maxY - minY) + sizeDelta.y;
  const float refX = Mathf::LerpUnclamped(minX, maxX, pivot.x);
  const float refY = Mathf::LerpUnclamped(minY, maxY, pivot.y);
  const float pivotX = refX + anchoredPosition.x;
  const float pivotY = refY + anchoredPosition.y;
  return {pivotX - pivot.x * w, pivotY - pivot.y * h, w, h};
}

Rect RectTransform::parentCanvasRect() const { return ParentRectOf(gameObject()); }

Rect RectTransform::canvasRect() const { return LayoutRectOf(gameObject()); }

Rect RectTransform::rect() const {
  const Rect r = canvasRect();
  return {-pivot.x * r.width, -pivot.y * r.height, r.width, r.height};
}

Canvas* RectTransform::canvas() const {
  // Starts at the object itself, so an element on the canvas object finds that canvas; the topmost
  // one wins.
  Canvas* root = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return root;
}

Rect RectTransform::screenRect() const {
  const Rect r = canvasRect();
  Canvas* c = canvas();
  // Outside a canvas the layout already runs at one unit per pixel, hence 1.
  const float s = c ? c->scaleFactor() : 1.0f;
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

namespace {
// Where the parent's pivot sits, canvas units (the centre of a canvas or plain object).
Vector2 ParentPivot(const GameObject& go) {
  Transform* parent = go.transform().parent();
  // With no parent, positions are measured from the screen's bottom-left corner.
  if (!parent) return {0, 0};
  const GameObject& p = parent->gameObject();
  const Rect r = LayoutRectOf(p);
  auto* rt = p.GetComponent<RectTransform>();
  // A root canvas ignores its RectTransform for layout, so that pivot is ignored here too and the
  // centre is used.
  const bool rootCanvas = p.GetComponent<Canvas>() && p.GetComponent<Canvas>()->isRootCanvas();
  const Vector2 pv = rt && !rootCanvas ? rt->pivot : Vector2{0.5f, 0.5f};
  return {r.x + pv.x * r.width, r.y + pv.y * r.height};
}
}  // namespace

Vector3 RectTransform::localPosition() const {
  const Rect r = canvasRect();
  const Vector2 parentPivot = ParentPivot(gameObject());
  return {r.x + pivot.x * r.width - parentPivot.x, r.y + pivot.y * r.height - parentPivot.y,
          transform().localPosition().z};
}

void RectTransform::SetLocalPosition(const Vector3& p) {
  // The pivot moves one for one with anchoredPosition, so adding the difference is enough whatever
  // the anchors: going from x 10 to 25 adds 15.
  const Vector3 now = localPosition();
  anchoredPosition.x += p.x - now.x;
  anchoredPosition.y += p.y - now.y;
  // localPosition reads z back from the Transform, so z has to be stored there.
  transform().SetLocalPosition(p);
}

void RectTransform::SetSizeWithCurrentAnchors(bool horizontal, float size) {
  // Solves RectIn's width for sizeDelta: with anchors 0.25 to 0.75 in a parent 1280 wide the span
  // is 640, so a size of 300 needs sizeDelta.x = -340. The pivot stays put and the element grows
  // or shrinks around it.
  const Rect parent = parentCanvasRect();
  if (horizontal)
    sizeDelta.x = size - (anchorMax.x - anchorMin.x) * parent.width;
  else
    sizeDelta.y = size - (anchorMax.y - anchorMin.y) * parent.height;
}

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace host
