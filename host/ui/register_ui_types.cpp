/*
 * Puts the canvas, layout, graphic and control components into the shared type registry, entering
 * Graphic and Selectable ahead of the types that name them as base.
 */
#include "host/ui/register_ui_types.h"

#include "host/core/type_registry.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/graphic.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/selectable.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"

namespace host {

void RegisterUITypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // Canvas is the first type registered below, so finding it stands for the whole set.
  if (r.Find<Canvas>()) return;
  r.Register<Canvas>("Canvas");
  r.Register<RectTransform>("RectTransform");
  r.Register<Graphic>("Graphic");
  r.Register<Image, Graphic>("Image");
  r.Register<Text, Graphic>("Text");
  r.Register<Selectable>("Selectable");
  r.Register<Button, Selectable>("Button");
  r.Register<Slider, Selectable>("Slider");
}

}  // namespace host
