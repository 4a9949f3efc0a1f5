/*
 * Turns the interactable and pressed flags into a tint on the target graphic. The setters store a
 * flag and push the tint at once, and the UI system pushes it again at render for selectables that
 * OnEnable has added to its list. Disabling drops the press and leaves that list.
 */
#include "host/ui/selectable.h"

#include "host/ui/ui_system.h"

namespace host {

void Selectable::SetInteractable(bool value) {
  interactable_ = value;
  if (!value) pressed_ = false;
  ApplyTint();
}

void Selectable::SetPressed(bool pressed) {
  pressed_ = pressed;
  ApplyTint();
}

Color Selectable::CurrentTint() const {
  if (transition != SelectableTransition::ColorTint) return Color::white();
  // Disabled wins over pressed, and pressed over normal.
  const Color& c = !interactable_ ? colors.disabledColor : pressed_ ? colors.pressedColor : colors.normalColor;
  // The multiplier scales alpha too; 0.6 times 2 gives 1.2, which is clamped to 1.
  const float m = colors.colorMultiplier;
  return {Mathf::Clamp01(c.r * m), Mathf::Clamp01(c.g * m), Mathf::Clamp01(c.b * m), Mathf::Clamp01(c.a * m)};
}

void Selectable::ApplyTint() {
  if (Graphic* g = targetGraphic.get()) g->tint = isActiveAndEnabled() ? CurrentTint() : Color::white();
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  if (UISystem* ui = UISystem::Find()) ui->AddSelectable(*this);
  ApplyTint();
}

void Selectable::OnDisable() {
  pressed_ = false;
  if (UISystem* ui = UISystem::Find()) ui->RemoveSelectable(*this);
  // The system's render pass no longer reaches this object, so the last state colour would
  // otherwise stay on the graphic.
  if (Graphic* g = targetGraphic.get()) g->tint = Color::white();
}

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Property<bool>("interactable", &Selectable::interactable, &Selectable::SetInteractable)
      .Field("targetGraphic", &Selectable::targetGraphic)
      .Field("transition", &Selectable::transition)
      .Field("colors", &Selectable::colors)
      .Op("SetInteractable", &Selectable::SetInteractable);
}

}  // namespace host
