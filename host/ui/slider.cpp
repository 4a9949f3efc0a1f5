/*
 * Keeps a number inside a range and mirrors it in the anchors of the fill and handle rectangles.
 * Pointer positions become a fraction of the slider's length, then a value, and join the scripted
 * setters in Set, while changes to the range go through Reclamp. Both store the clamped value,
 * move the visuals and then invoke the event if the value differs.
 */
#include "host/ui/slider.h"

#include <cmath>

namespace host {

float Slider::Clamp(float v) const {
  const float lo = std::min(minValue_, maxValue_);
  const float hi = std::max(minValue_, maxValue_);
  // The bounds are sorted first because minValue_ may be the larger one.
  v = Mathf::Clamp(v, lo, hi);
  if (wholeNumbers_) v = std::round(v);
  return v;
}

float Slider::value() const { return Clamp(value_); }

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) return;  // NaN is no value: keep the current one
  // The comparison uses the clamped value: with 5 authored in a range of 0 to 1, setting 1 does
  // not notify.
  const float before = value();
  value_ = Clamp(v);
  UpdateVisuals();
  if (notify && value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

// Takes the value as it read under the old settings. At 8 in 0 to 10, lowering the maximum to 5
// stores 5 and notifies; raising it again does not bring 8 back.
void Slider::Reclamp(float before) {
  value_ = Clamp(before);
  UpdateVisuals();
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (std::isnan(v) || v == minValue_) return;
  // Must be read before the bound changes, since value() clamps against the current range.
  const float before = value();
  minValue_ = v;
  Reclamp(before);
}

void Slider::SetMaxValue(float v) {
  if (std::isnan(v) || v == maxValue_) return;
  const float before = value();
  maxValue_ = v;
  Reclamp(before);
}

void Slider::SetWholeNumbers(bool v) {
  if (v == wholeNumbers_) return;
  const float before = value();
  wholeNumbers_ = v;
  Reclamp(before);
}

float Slider::normalizedValue() const {
  // An empty range has no length to divide by, so it counts as the start.
  if (minValue_ == maxValue_) return 0.0f;
  return Mathf::InverseLerp(minValue_, maxValue_, value());
}

// Works for a reversed range as well: from 10 to 0, a t of 0.25 gives 7.5.
void Slider::SetNormalizedValue(float t) { SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(t))); }

void Slider::FromPointer(const Vector2& pixel) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Rect r = rt->screenRect();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const float length = horizontal ? r.width : r.height;
  // Written as a negation so that a NaN length is rejected along with zero and negative ones.
  if (!(length > 0)) return;
  float t = horizontal ? (pixel.x - r.x) / length : (pixel.y - r.y) / length;
  // With x 100 and width 200, pixel 150 gives 0.25, or 0.75 from right to left.
  if (direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom) t = 1 - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(const Vector2& pixel) {
  if (IsInteractable()) FromPointer(pixel);
}

void Slider::OnDrag(const Vector2& pixel) {
  if (IsInteractable()) FromPointer(pixel);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Reflected fields are written straight to the members, so the anchors are brought into line
  // here.
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
  const bool reverse = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
  const int axis = horizontal ? 0 : 1;
  auto set = [](Vector2& v, int axis, float x) { (axis == 0 ? v.x : v.y) = x; };
  // The fill grows from the starting edge: at t 0.25 it spans 0 to 0.25, or 0.75 to 1 when
  // reversed. Anchors on the other axis are left alone.
  if (RectTransform* fill = fillRect.get()) {
    set(fill->anchorMin, axis, reverse ? 1 - t : 0);
    set(fill->anchorMax, axis, reverse ? 1 : t);
  }
  if (RectTransform* handle = handleRect.get()) {
    const float at = reverse ? 1 - t : t;
    set(handle->anchorMin, axis, at);
    set(handle->anchorMax, axis, at);
  }
}

void Slider::Reflect(TypeBuilder<Slider>& t) {
  // Authored values are stored as given; value() clamps against the final range, so the
  // order of the fields in a scene does not matter and loading never notifies.
  t.Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("direction", &Slider::direction)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Field("onValueChanged", &Slider::onValueChanged)
      .Op("SetValue", &Slider::SetValue)
      .Op("SetValueWithoutNotify", &Slider::SetValueWithoutNotify)
      .Op("SetNormalizedValue", &Slider::SetNormalizedValue);
}

}  // namespace host
