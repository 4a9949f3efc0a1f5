#pragma once
// RectTransform: the layout rectangle of a user-interface element, relative to its parent's
// rectangle (the nearest ancestor with a RectTransform, or the root canvas, which covers the
// screen). Anchors are fractions of the parent rectangle; the element's rectangle spans
// between the anchor points, grown by sizeDelta, and its pivot sits anchoredPosition away from
// the anchor reference point. All lengths are canvas units. Rotation and scale of the object
// do not affect the layout.
#include "host/core/component.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"
#include "host/ui/rect.h"

namespace host {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 anchoredPosition{0, 0};  // canvas units, pivot from the anchor reference point
  Vector2 sizeDelta{100, 100};     // canvas units, size beyond the anchors' span

  // The rectangle relative to the pivot (x, y = -pivot * size), canvas units.
  Rect rect() const;
  // The rectangle in the root canvas's units, origin at its bottom-left corner.
  Rect canvasRect() const;
  // The rectangle on screen in pixels, origin bottom-left.
  Rect screenRect() const;
  // The pivot relative to the parent's pivot; z is the object's local z. Setting it moves
  // anchoredPosition (and the object's Transform) to match.
  Vector3 localPosition() const;
  void SetLocalPosition(const Vector3& p);
  void SetSizeWithCurrentAnchors(bool horizontal, float size);

  // The root canvas above (or on) this element; null outside any canvas.
  Canvas* canvas() const;

  // Layout arithmetic shared with the UI system: this element's rectangle inside a parent
  // rectangle, both in canvas units.
  Rect RectIn(const Rect& parent) const;
  // The rectangle of the parent this element is laid out in, canvas units.
  Rect parentCanvasRect() const;

  static void Reflect(TypeBuilder<RectTransform>& t);
};

}  // namespace host
