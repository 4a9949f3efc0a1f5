/*
 * Turns changes in the bullet list and the state of the rigs into glows and hit flashes. Update()
 * sets the clock, compares last frame's bullets with the current ones and passes each missing one
 * to Hit(), which records sparks and flashes. These last over several frames until they expire,
 * while the glow list is rebuilt on each call. FlashOf() then answers from the same clock, so it
 * is meant to be asked after Update().
 */
#include "desktop/combat_effects.h"

#include <algorithm>
#include <cmath>

#include "desktop/rig_builder.h"
#include "desktop/scene_effects.h"
#include "host/anim/animator.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/physics/collider.h"
#include "host/physics/physics.h"
#include "host/render/renderer.h"

namespace desktop {

namespace {

float Length(const host::Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

}  // namespace

void CombatEffects::Hit(const Tracked& bullet, const RigBuilder& rigs) {
  const float speed = Length(bullet.velocity);
  if (speed <= 0) return;
  const host::Vector3 dir(bullet.velocity.x / speed, bullet.velocity.y / speed, bullet.velocity.z / speed);
  host::RaycastHit hit;
  // The ray starts at the last seen position and reaches a little past 0.1 s of flight: at 40
  // units a second, 40 * 0.1 + 0.5 = 4.5 units.
  if (!host::Physics::Raycast(bullet.position, dir, hit, speed * kMaxStepSeconds + 0.5f,
                              host::Physics::DefaultRaycastLayers, host::QueryTriggerInteraction::Ignore) ||
      !hit.collider)
    return;
  sparks_.push_back({hit.point, hit.normal, now_});
  const host::Animator* struck = hit.collider->gameObject().GetComponentInParent<host::Animator>();
  if (!struck) return;
  // Each figure drawn under the struck animator flashes. The renderer's id is stored, not its
  // pointer, so an entry does no harm if the renderer goes away first.
  for (const RigFigure& f : rigs.figures())
    if (f.renderer && f.renderer->gameObject().GetComponentInParent<host::Animator>() == struck)
      flashes_.push_back({f.renderer->GetInstanceID(), now_});
}

void CombatEffects::Update(host::Engine& engine, const SceneEffects& fx, const RigBuilder& rigs) {
  (void)engine;
  now_ = fx.seconds;
  // Bullets that were flying and are gone.
  for (const Tracked& b : bullets_) {
    const bool still =
        std::any_of(fx.bullets.begin(), fx.bullets.end(), [&](const BulletStreak& s) { return s.id == b.id; });
    if (!still) Hit(b, rigs);
  }
  seen_.clear();
  for (const BulletStreak& s : fx.bullets) seen_.push_back({s.id, s.head, s.velocity});
  // Swapping reuses both buffers' memory. It has to follow the loop above, which still needs last
  // frame's bullets.
  std::swap(bullets_, seen_);

  // Expired entries go before the glows are built, which keeps t below at 1 or less and the fade k
  // from going negative.
  std::erase_if(sparks_, [&](const Spark& s) { return now_ - s.start > kSparkSeconds; });
  std::erase_if(flashes_, [&](const Flash& f) { return now_ - f.start > kHitFlashSeconds; });

  glows_.clear();
  for (const RigFigure& f : rigs.figures()) {
    if (!f.armed || !f.shooting || f.shotTime > kMuzzleShare) continue;
    // k falls from 1 at the start of the shot to 0 at kMuzzleShare; a shotTime of 0.175 gives 0.5.
    const float k = 1 - f.shotTime / kMuzzleShare;
    glows_.push_back({f.muzzle, 0.18f + 0.22f * k, {1.0f * k, 0.62f * k, 0.2f * k, 1}});
    glows_.push_back({f.muzzle, 0.07f + 0.06f * k, {1, 0.85f, 0.45f, 1}});
  }
  for (const Spark& s : sparks_) {
    const float t = static_cast<float>((now_ - s.start) / kSparkSeconds), k = 1 - t;
    const host::Vector3 at(s.position.x + s.normal.x * 0.05f, s.position.y + s.normal.y * 0.05f,
                           s.position.z + s.normal.z * 0.05f);
    glows_.push_back({at, 0.12f + 0.3f * t, {1.0f * k, 0.7f * k, 0.3f * k, 1}});
    // A few sparks thrown off the surface, spreading as they fade.
    for (int i = 0; i < 4; ++i) {
      // The start time varies the angles between sparks but stays fixed for one spark, so its four
      // points keep their directions from frame to frame.
      const float a = i * 1.7f + static_cast<float>(s.start) * 13.0f;
      const host::Vector3 off(std::cos(a) * 0.6f + s.normal.x, 0.5f + s.normal.y, std::sin(a) * 0.6f + s.normal.z);
      const float d = 0.1f + 0.6f * t;
      glows_.push_back(
          {{at.x + off.x * d, at.y + off.y * d - 0.4f * t * t, at.z + off.z * d}, 0.04f, {k, 0.85f * k, 0.5f * k, 1}});
    }
  }
}

float CombatEffects::FlashOf(const host::Renderer* renderer) const {
  if (flashes_.empty() || !renderer) return 0;
  const int64_t id = renderer->GetInstanceID();
  float best = 0;
  // The strongest flash wins, so repeated hits do not add up. A flash starts at 0.8 and fades
  // evenly: after 0.075 s it gives 0.4.
  for (const Flash& f : flashes_)
    if (f.renderer == id) best = std::max(best, static_cast<float>(1 - (now_ - f.start) / kHitFlashSeconds) * 0.8f);
  return best;
}

}  // namespace desktop
