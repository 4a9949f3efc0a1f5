#pragma once
// Slider: a value between minValue and maxValue (either order), optionally whole numbers.
// Changing the value to a different one invokes onValueChanged with the new value; a value the
// slider already has, or one set WithoutNotify, does not. The pointer sets the value by
// pressing and dragging along the slider's rectangle. fillRect and handleRect, when set, are
// moved to show the value.
#include "host/core/type_registry.h"
#include "host/ui/float_event_hook.h"
#include "host/ui/rect_transform.h"
#include "host/ui/selectable.h"

namespace host {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable {
 public:
  Slider() = default;
  Slider(const Slider&) = default;

  FloatEventHook onValueChanged;
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;

  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  bool wholeNumbers() const { return wholeNumbers_; }
  // Changing the range or wholeNumbers re-clamps the value (and notifies when it moves).
  void SetMinValue(float v);
  void SetMaxValue(float v);
  void SetWholeNumbers(bool v);

  float value() const;  // clamped to the range, rounded when wholeNumbers
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;  // 0 at minValue, 1 at maxValue
  void SetNormalizedValue(float t);

  void OnPointerDown(const Vector2& pixel) override;
  void OnDrag(const Vector2& pixel) override;
  void OnEnable() override;

  static void Reflect(TypeBuilder<Slider>& t);

 private:
  float Clamp(float v) const;
  void Set(float v, bool notify);
  void Reclamp(float before);
  void FromPointer(const Vector2& pixel);
  void UpdateVisuals();

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;  // as authored or set; value() clamps it
};

}  // namespace host

template <>
struct host::EnumNames<host::SliderDirection> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
    return &names;
  }
};
