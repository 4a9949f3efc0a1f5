/*
 * Finds a graphic's rectangle on its own object and registers the authored fields; tint stays
 * unregistered.
 */
#include "host/ui/graphic.h"

#include "host/ui/rect_transform.h"

namespace host {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace host
