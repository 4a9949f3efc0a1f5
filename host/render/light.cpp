/*
 * Enters a light in the current render system's list while it is enabled and takes it out on
 * disable; without a render system both calls do nothing.
 */
#include "host/render/light.h"

#include "host/render/render_system.h"

namespace host {

void Light::OnEnable() {
  if (RenderSystem* r = RenderSystem::Find()) r->AddLight(*this);
}

void Light::OnDisable() {
  if (RenderSystem* r = RenderSystem::Find()) r->RemoveLight(*this);
}

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Field("type", &Light::type)
      .Field("color", &Light::color)
      .Field("intensity", &Light::intensity)
      .Field("range", &Light::range)
      .Field("spotAngle", &Light::spotAngle)
      .Field("shadows", &Light::shadows);
}

}  // namespace host
