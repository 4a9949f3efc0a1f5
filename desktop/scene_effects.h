#pragma once
// SceneEffects: what the desktop draws beside the renderers' meshes, gathered once a frame.
//
// Bullets: a Sphere renderer on an object whose non-kinematic Rigidbody uses a continuous
// collision mode, carries a SphereCollider and moves at kMinBulletSpeed or faster. That is
// what a swept projectile is to the physics (the player's bullets fly at 100 units/s), and it
// needs no knowledge of the game's bullet behaviour; a slow or resting ball is no bullet.
// Each becomes a streak from the ball back along its velocity.
//
// Rain: any active object named "Rain" in a loaded scene turns on falling streaks in a volume
// around each camera, animated by the engine's real time (they keep falling while game time
// is paused or scaled).
#include <cstdint>
#include <vector>

#include "host/core/math.h"

namespace host {
class Engine;
struct RenderFrame;
}  // namespace host

namespace desktop {

struct BulletStreak {
  host::Vector3 head;      // the bullet, world units
  host::Vector3 tail;      // behind it along the flight
  host::Vector3 velocity;  // units per second
  int64_t id = 0;          // the bullet object's instance id, to follow it between frames
};

struct SceneEffects {
  static constexpr float kMinBulletSpeed = 20;    // units per second
  static constexpr float kStreakSeconds = 0.03f;  // flight time a streak covers
  static constexpr float kMaxStreakLength = 3;    // units

  std::vector<BulletStreak> bullets;
  bool rain = false;
  double seconds = 0;  // real time, seconds since the engine started

  static SceneEffects Gather(host::Engine& engine, const host::RenderFrame& frame);
  // The same into `out`, reusing its storage.
  static void Gather(host::Engine& engine, const host::RenderFrame& frame, SceneEffects& out);
};

}  // namespace desktop
