#pragma once
// Selectable: what buttons and sliders share: the interactable flag, a target graphic and the
// colour tint it gets per state (normal, pressed while the pointer holds it, disabled when not
// interactable). A selectable that is not interactable still catches pointer hits on its
// graphics (they block what lies beneath) but does nothing with them.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/ui/color_block.h"
#include "host/ui/graphic.h"

namespace host {

enum class SelectableTransition { None, ColorTint };

class Selectable : public Behaviour {
 public:
  Ref<Graphic> targetGraphic;  // found on the same object at Awake when unset
  SelectableTransition transition = SelectableTransition::ColorTint;
  ColorBlock colors;

  bool interactable() const { return interactable_; }
  void SetInteractable(bool value);
  // Interactable, enabled and on an active object.
  bool IsInteractable() const { return interactable_ && isActiveAndEnabled(); }
  bool pressed() const { return pressed_; }
  // The tint the target graphic should show now.
  Color CurrentTint() const;
  void ApplyTint();

  // Pointer events from the UI system (pixels, origin bottom-left).
  virtual void OnPointerDown(const Vector2& /*pixel*/) {}
  virtual void OnDrag(const Vector2& /*pixel*/) {}
  virtual void OnPointerUp(const Vector2& /*pixel*/) {}
  virtual void OnPointerClick() {}
  void SetPressed(bool pressed);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<Selectable>& t);

 protected:
  Selectable() = default;
  Selectable(const Selectable& other)
      : Behaviour(other),
        targetGraphic(other.targetGraphic),
        transition(other.transition),
        colors(other.colors),
        interactable_(other.interactable_) {}

 private:
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace host

template <>
struct host::EnumNames<host::SelectableTransition> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"None", 0}, {"ColorTint", 1}};
    return &names;
  }
};
