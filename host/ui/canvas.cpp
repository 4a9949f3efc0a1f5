/*
 * Turns the screen's safe area from pixels into a scale and a rectangle in canvas units. Both are
 * worked out afresh on each call and nothing is cached here, so a changed screen shows up in the
 * next query. canvasRect divides the safe area by scaleFactor, and rect transforms take that
 * rectangle as the start of their layout. Enabling a canvas adds it to the running UI system and
 * disabling removes it.
 */
#include "host/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "host/app/application_service.h"
#include "host/app/screen.h"
#include "host/ui/ui_system.h"

namespace host {

Vector2 UIScreenSize() {
  // A side reported as 0 becomes 1 pixel, so the size is always positive.
  return {static_cast<float>(std::max(1, Screen::width())), static_cast<float>(std::max(1, Screen::height()))};
}

Rect UISafeArea() {
  Rect r;
  if (ApplicationService::Find()) {
    Screen::SafeArea(r.x, r.y, r.width, r.height);
  } else {
    const Vector2 screen = UIScreenSize();
    r = {0, 0, screen.x, screen.y};
  }
  return r;
}

float Canvas::scaleFactor() const {
  if (scaleMode == CanvasScaleMode::ConstantPixelSize)
    return constantScaleFactor > 0 && std::isfinite(constantScaleFactor) ? constantScaleFactor : 1.0f;
  // Written as !(x > 0) so that NaN is refused along with zero and negatives; the divisions below
  // then have positive divisors.
  if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0)) return 1.0f;
  const Rect safe = UISafeArea();
  const float byWidth = safe.width / referenceResolution.x, byHeight = safe.height / referenceResolution.y;
  // For a 1600 x 720 safe area against 1280 x 720 the ratios are 1.25 and 1: Expand takes 1
  // (canvas 1600 x 720), Shrink takes 1.25 (canvas 1280 x 576).
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::min(byWidth, byHeight);
    case ScreenMatchMode::Shrink:
      return std::max(byWidth, byHeight);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Blending in log space keeps a half-way match symmetric (twice as wide, half as high -> 1).
  const float match = Mathf::Clamp01(matchWidthOrHeight);
  return std::pow(2.0f, Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), match));
}

Rect Canvas::canvasRect() const {
  const Rect safe = UISafeArea();
  const float scale = scaleFactor();
  // The origin is scaled with the size, so multiplying by scaleFactor leads back to screen pixels.
  return {safe.x / scale, safe.y / scale, safe.width / scale, safe.height / scale};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  // No stop at the first match: each higher canvas replaces the last, leaving the topmost.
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
      .Field("screenMatchMode", &Canvas::screenMatchMode)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("constantScaleFactor", &Canvas::constantScaleFactor);
}

}  // namespace host
