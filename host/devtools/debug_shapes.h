#pragma once
// DebugShapes: what the designer's debug drawing shows, as coloured line segments in world
// units, gathered from the running game between frames: each guard's view cone and sight rays
// (green where the ray reaches the object it was cast at, red where something is in the way),
// hearing radius and overlap sphere, as each enemy's settings record switches them
// (drawVisionCone, drawRays, drawHearingRadius, drawOverlapSphere); the navigation mesh and the
// agents' paths; collider outlines, trigger volumes in their own colour. Headless: the desktop
// projects the lines onto its camera.
#include <string>
#include <vector>

#include "host/core/math.h"

namespace host {

class Engine;
class Collider;
class Component;

enum DebugLayer : unsigned {
  kDebugSight = 1u << 0,
  kDebugHearing = 1u << 1,
  kDebugNav = 1u << 2,
  kDebugColliders = 1u << 3,
};

struct DebugLine {
  Vector3 a, b;
  Color color;
};

class DebugShapes {
 public:
  // "sight", "hearing", "nav", "colliders" -> layer bits; false with `error` on another name.
  static bool ParseLayers(const std::vector<std::string>& names, unsigned& layers, std::string& error);

  // Replaces lines() with the shapes of the given layers.
  void Gather(Engine& engine, unsigned layers);
  const std::vector<DebugLine>& lines() const { return lines_; }
  // Sight rays of the last Gather: how many reached their object and how many were blocked.
  int clearRays() const { return clearRays_; }
  int blockedRays() const { return blockedRays_; }

  static constexpr Color kCone{1.0f, 0.85f, 0.2f, 1}, kClear{0.2f, 1.0f, 0.3f, 1}, kBlocked{1.0f, 0.2f, 0.2f, 1},
      kHearing{0.3f, 0.8f, 1.0f, 1}, kOverlap{0.9f, 0.4f, 1.0f, 1}, kNavMesh{0.25f, 0.5f, 1.0f, 0.6f},
      kPath{1.0f, 0.55f, 0.1f, 1}, kCollider{0.85f, 0.85f, 0.85f, 0.8f}, kTrigger{0.4f, 1.0f, 0.8f, 0.9f};

 private:
  void Sensor(Engine& engine, Component& radar, Component& settings, unsigned layers);
  void Outline(const Collider& collider);
  void Line(const Vector3& a, const Vector3& b, const Color& c) { lines_.push_back({a, b, c}); }
  void Circle(const Vector3& centre, const Vector3& axisA, const Vector3& axisB, float radius, const Color& c,
              int segments = 32);

  std::vector<DebugLine> lines_;
  std::vector<Collider*> candidates_;
  std::vector<Vector3> scratch_;
  std::vector<DebugLine> clearLines_;
  int clearRays_ = 0, blockedRays_ = 0;
};

}  // namespace host
