#pragma once
// Navigation: bakes a navigation mesh (Recast) from a scene's static, solid colliders when the
// scene goes live, caching bakes by a hash of the geometry, and runs the agents on a Detour
// crowd in the animation pass. Path requests are spread over frames (maxPathRequestsPerFrame)
// so a crowd re-planning at once does not make one frame slow.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/engine.h"

namespace host {

class NavMeshAgent;

struct NavMeshHit {
  Vector3 position;
  float distance = 0;
  bool hit = false;
};

// Bake settings, in units (Recast voxels are derived from them).
struct NavMeshBuildSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentClimb = 0.4f;
  float agentSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
};

class Navigation : public Service {
 public:
  Navigation();
  ~Navigation() override;
  static Navigation* Current();

  void OnSceneLive(Scene& scene) override;
  void OnSceneUnloading(Scene& scene) override;
  void OnAnimate(double deltaSeconds) override;

  // Bakes (or takes from the cache) the mesh of the scene's static colliders and makes it the
  // current one. False when the scene has no walkable geometry (the mesh is then cleared).
  bool Bake(Scene& scene);
  // The same from a triangle soup in world units (x, y, z per vertex; three indices a triangle).
  bool BakeTriangles(const std::vector<float>& vertices, const std::vector<int>& triangles);
  void Clear();
  bool hasMesh() const;
  int bakeCount() const { return bakes_; }  // bakes that ran (cache misses)
  int cacheHits() const { return cacheHits_; }
  NavMeshBuildSettings settings;
  int maxPathRequestsPerFrame = 8;

  bool SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance) const;

  // Agent plumbing.
  void AddAgent(NavMeshAgent& agent);
  void RemoveAgent(NavMeshAgent& agent);
  bool RequestDestination(NavMeshAgent& agent, const Vector3& target);
  void ResetPath(NavMeshAgent& agent);
  bool Warp(NavMeshAgent& agent, const Vector3& position);
  bool PathPending(const NavMeshAgent& agent) const;
  bool HasPath(const NavMeshAgent& agent) const;
  float RemainingDistance(const NavMeshAgent& agent) const;
  Vector3 Velocity(const NavMeshAgent& agent) const;

  // Read-only views for debug drawing (world units). The current mesh's polygons as triangles
  // (three points each, appended); false without a mesh.
  bool MeshTriangles(std::vector<Vector3>& triangles) const;
  // The agent's path from its position to the end of its corridor, corner by corner
  // (replaces `corners`); false while it has no path.
  bool PathCorners(const NavMeshAgent& agent, std::vector<Vector3>& corners) const;

  // Backend objects for benchmarks against raw calls (dtNavMesh*, dtNavMeshQuery*, dtCrowd*).
  void* backendNavMesh() const;
  void* backendQuery() const;
  void* backendCrowd() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
  Scene* meshScene_ = nullptr;
  int bakes_ = 0;
  int cacheHits_ = 0;
};

struct NavMesh {
  // Nearest point of the current mesh within maxDistance of the position.
  static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance, int areaMask = -1);
};

void RegisterNavTypes();

}  // namespace host
