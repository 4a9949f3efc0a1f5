#include "host/ui/canvas.h"

#include <cmath>

#include "host/app/screen.h"
#include "host/ui/ui_system.h"

namespace host {

Vector2 UIScreenSize() {
  return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 && std::isfinite(constantScaleFactor) ? constantScaleFactor : 1.0f;
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
  const Vector2 screen = UIScreenSize();
  // Blending in log space keeps a half-way match symmetric (twice as wide, half as high -> 1).
  const float logWidth = std::log2(screen.x / referenceResolution.x);
  const float logHeight = std::log2(screen.y / referenceResolution.y);
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::pow(2.0f, Mathf::LerpUnclamped(logWidth, logHeight, match));
}

Rect Canvas::canvasRect() const {
  const Vector2 screen = UIScreenSize();
  const float scale = scaleFactor();
  return {0, 0, screen.x / scale, screen.y / scale};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<Canvas>()) root = c;
  return *root;
}

void Canvas::OnEnable() {
  if (UISystem* ui = UISystem::Find()) ui->AddCanvas(*this);
}

void Canvas::OnDisable() {
  if (UISystem* ui = UISystem::Find()) ui->RemoveCanvas(*this);
}

void Canvas::Reflect(TypeBuilder<Canvas>& t) {
  t.Field("sortingOrder", &Canvas::sortingOrder)
      .Field("scaleMode", &Canvas::scaleMode)
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("constantScaleFactor", &Canvas::constantScaleFactor);
}

}  // namespace host
