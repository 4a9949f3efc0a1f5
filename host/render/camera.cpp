/*
 * Keeps cameras in the render system's list while they are enabled, and answers lookups from that
 * list; without a render system the lookups find nothing.
 */
#include "host/render/camera.h"

#include <algorithm>

#include "host/app/screen.h"
#include "host/render/render_system.h"

namespace host {

Camera* Camera::main() {
  RenderSystem* r = RenderSystem::Find();
  if (!r) return nullptr;
  for (Camera* c : r->cameras())
    if (c->CompareTag("MainCamera")) return c;
  return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
  RenderSystem* r = RenderSystem::Find();
  if (!r) return {};
  std::vector<Camera*> out = r->cameras();
  // Sorts a copy; being stable, it keeps list order among equal depths, so depths 1, 0, 1 give the
  // second, first, third camera.
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
  return out;
}

float Camera::aspect() const {
  if (RenderTexture* t = targetTexture.get()) return static_cast<float>(t->width()) / t->height();
  // Clamping both sides to 1 avoids dividing by zero: a 0 by 0 screen gives 1.
  const int h = std::max(1, Screen::height());
  return static_cast<float>(std::max(1, Screen::width())) / h;
}

void Camera::OnEnable() {
  if (RenderSystem* r = RenderSystem::Find()) r->AddCamera(*this);
}

// The list holds plain pointers, and main() would still return a disabled camera left in it.
void Camera::OnDisable() {
  if (RenderSystem* r = RenderSystem::Find()) r->RemoveCamera(*this);
}

void Camera::Reflect(TypeBuilder<Camera>& t) {
  t.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("depth", &Camera::depth)
      .Field("orthographic", &Camera::orthographic)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("targetTexture", &Camera::targetTexture);
}

}  // namespace host
