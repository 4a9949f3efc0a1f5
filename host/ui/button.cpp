#include "host/ui/button.h"

#include "host/ui/image.h"

namespace host {

Image* Button::image() const {
  if (Graphic* g = targetGraphic.get()) return dynamic_cast<Image*>(g);
  // Before Awake (an object not yet active) the image on the same object stands in.
  return targetGraphic ? nullptr : GetComponent<Image>();
}

bool Button::Click() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

void Button::Reflect(TypeBuilder<Button>& t) {
  t.Field("onClick", &Button::onClick).OpFn("Click", [](Button& b) { b.Click(); });
}

}  // namespace host
