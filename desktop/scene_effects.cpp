/*
 * Turns the frame's render items and the loaded scenes into the bullet streaks and rain flag for
 * one frame, rebuilding both from scratch on each call.
 */
#include "desktop/scene_effects.h"

#include <algorithm>
#include <cmath>

#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "host/render/render_frame.h"
#include "host/render/renderer.h"
#include "host/scene/scene.h"

namespace desktop {

SceneEffects SceneEffects::Gather(host::Engine& engine, const host::RenderFrame& frame) {
  SceneEffects fx;
  Gather(engine, frame, fx);
  return fx;
}

void SceneEffects::Gather(host::Engine& engine, const host::RenderFrame& frame, SceneEffects& fx) {
  // The caller may pass last frame's result, so old streaks go first; clear() keeps the vector's
  // capacity for reuse.
  fx.bullets.clear();
  fx.rain = false;
  fx.seconds = engine.clock().realtimeSinceStartup();
  for (const host::RenderItem& item : frame.renderers) {
    if (item.mesh != "Sphere" || !item.renderer) continue;
    const host::GameObject& go = item.renderer->gameObject();
    const auto* body = go.GetComponent<host::Rigidbody>();
    if (!body || body->isKinematic || body->collisionDetectionMode == host::CollisionDetectionMode::Discrete) continue;
    if (!go.GetComponent<host::SphereCollider>()) continue;
    const host::Vector3 v = body->velocity();
    const float speed = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // Written as a negated >= so that a NaN speed is skipped too; what passes is at least 20,
    // which keeps the division below away from zero.
    if (!(speed >= kMinBulletSpeed)) continue;
    // At 20 units/s a streak is 0.6 units long; from 100 units/s up it stays at 3.
    const float length = std::min(speed * kStreakSeconds, kMaxStreakLength);
    const host::Vector3 head = go.transform().position();
    const float k = length / speed;
    fx.bullets.push_back({head, {head.x - v.x * k, head.y - v.y * k, head.z - v.z * k}, v, go.GetInstanceID()});
  }
  for (const auto& scene : engine.scenes()) {
    for (const auto& go : scene->objects()) {
      if (go->activeInHierarchy() && go->name() == "Rain") {
        fx.rain = true;
        break;
      }
    }
    // The break above leaves only the inner loop; this one skips the remaining scenes.
    if (fx.rain) break;
  }
}

}  // namespace desktop
