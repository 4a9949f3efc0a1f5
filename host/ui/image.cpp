/*
 * Works out how much of an image shows and registers its authored fields; fillAmount itself is
 * never altered.
 */
#include "host/ui/image.h"

#include <cmath>

namespace host {

float Image::visibleFill() const {
  if (type != ImageType::Filled) return 1.0f;
  // Infinity is caught here too, so it shows nothing instead of clamping to 1.
  if (!std::isfinite(fillAmount)) return 0.0f;  // a NaN amount shows nothing rather than garbage
  return Mathf::Clamp01(fillAmount);
}

void Image::Reflect(TypeBuilder<Image>& t) {
  t.Field("sprite", &Image::sprite)
      .Field("type", &Image::type)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise);
}

}  // namespace host
