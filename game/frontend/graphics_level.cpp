/*
 * Remembers the image and its starting colour in Awake, then repaints it each frame from the
 * current quality level. A click only sets that level, and each button picks up the change in its
 * own Update.
 */
#include "game/frontend/graphics_level.h"

#include "host/core/log.h"
#include "host/render/quality_settings.h"

void GraphicsLevel::Awake() {
  button = GetComponent<host::Button>();
  // The button finds its own image on its Awake, which may come after this one.
  host::Image* img = button ? button->image() : nullptr;
  if (!img) img = GetComponent<host::Image>();
  image_ = img;
  if (img) defButtonColor = img->color;
}

void GraphicsLevel::Update() {
  host::Image* img = image_.get();
  if (!img) {
    if (!reported_)
      host::Debug::LogError(transform().path() + ": GraphicsLevel needs a Button with an Image on its object");
    reported_ = true;
    return;
  }
  // Restored first, so a button whose preset is no longer active loses its grey.
  img->color = defButtonColor;
  if (host::QualitySettings::GetQualityLevel() == static_cast<int>(_graphicsLevel)) img->color = kActiveColor;
}

void GraphicsLevel::OnClick() { host::QualitySettings::SetQualityLevel(static_cast<int>(_graphicsLevel)); }
