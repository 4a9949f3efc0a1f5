#pragma once
// Graphic: the base of what a canvas draws (Image, Text). `color` is the authored colour; `tint`
// is the colour transition a button or slider applies on top (normal / pressed / disabled), so
// code that reads or sets `color` never sees the transition. A graphic with raycastTarget takes
// pointer hits: the topmost one under the pointer decides what is clicked.
#include "host/core/behaviour.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"

namespace host {

class RectTransform;
class Canvas;

class Graphic : public Behaviour {
 public:
  Color color = Color::white();
  bool raycastTarget = true;
  Color tint = Color::white();  // set by selectables; multiplies `color` when drawn

  Color drawColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
  // The element's layout rectangle; null when the object has none.
  RectTransform* rectTransform() const;

  static void Reflect(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;
  Graphic(const Graphic&) = default;
};

}  // namespace host
