#pragma once
// CombatEffects: what a fight looks like, read from state the engine already has.
//
// Muzzle flashes: an armed figure whose animator is in its "Shoot" state shows a flash at its
// gun's muzzle for the first part of each shot. Hits: a bullet (SceneEffects) that was flying
// last frame and is gone now struck something, or ran out of life; a ray along its last flight
// finds what it struck: a spark bursts there, and a figure struck (its animator is a parent of
// the collider) flashes white for kHitFlashSeconds. A bullet that simply expired in the open
// leaves nothing.
#include <cstdint>
#include <vector>

#include "host/core/math.h"

namespace host {
class Engine;
class Renderer;
}  // namespace host

namespace desktop {

class RigBuilder;
struct SceneEffects;

// A soft additive glow facing the camera.
struct Glow {
  host::Vector3 position;  // world units
  float radius = 0.2f;     // units
  host::Color color;       // premultiplied by its strength
};

class CombatEffects {
 public:
  static constexpr double kSparkSeconds = 0.25;
  static constexpr double kHitFlashSeconds = 0.15;
  static constexpr float kMuzzleShare = 0.35f;    // of each shot's clip the flash shows for
  static constexpr float kMaxStepSeconds = 0.1f;  // how far back along a vanished bullet's path a hit is looked for

  // Once a frame, after the frame's rigs and effects are gathered.
  void Update(host::Engine& engine, const SceneEffects& fx, const RigBuilder& rigs);
  const std::vector<Glow>& glows() const { return glows_; }
  // How strongly the figure drawn for `renderer` flashes now, 0 to 1.
  float FlashOf(const host::Renderer* renderer) const;

 private:
  struct Tracked {
    int64_t id;
    host::Vector3 position, velocity;
  };
  struct Spark {
    host::Vector3 position, normal;
    double start;
  };
  struct Flash {
    int64_t renderer;
    double start;
  };

  void Hit(const Tracked& bullet, const RigBuilder& rigs);

  std::vector<Tracked> bullets_, seen_;
  std::vector<Spark> sparks_;
  std::vector<Flash> flashes_;
  std::vector<Glow> glows_;
  double now_ = 0;
};

}  // namespace desktop
