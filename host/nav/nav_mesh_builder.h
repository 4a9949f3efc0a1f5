#pragma once
// Internal to host/nav: Recast bake of a triangle soup into Detour navmesh data.
#include <cstdint>
#include <string>
#include <vector>

#include "host/nav/navigation.h"

namespace host {

class Collider;
class Scene;

// Level geometry further than this from the origin on any axis is left out of the bake
// (units): Recast's grid would overflow long before float precision ran out.
constexpr float kNavWorldBound = 100000.0f;

// Why a collider cannot be baked: a zero, negative, non-finite or huge size, or a place or
// scale far outside the world bound. "" when it can.
std::string NavColliderProblem(const Collider& collider);
// The static, solid colliders the bake would use (active, enabled, not a trigger, no rigid
// body, no agent's), as CollectNavGeometry picks them.
bool BakesIntoNavMesh(const Collider& collider);

// World-space triangles of a scene's static, solid colliders (agents' own colliders excluded).
// Colliders with a problem are left out and each logged as a warning with its object path.
void CollectNavGeometry(Scene& scene, std::vector<float>& vertices, std::vector<int>& triangles);
// Hash of the geometry and the settings: equal hashes bake equal meshes.
uint64_t HashNavGeometry(const std::vector<float>& vertices, const std::vector<int>& triangles,
                         const NavMeshBuildSettings& settings);
// Detour tile data (empty when nothing is walkable); `error` tells why on failure.
bool BuildNavMeshData(const std::vector<float>& vertices, const std::vector<int>& triangles,
                      const NavMeshBuildSettings& settings, std::vector<unsigned char>& data, std::string& error);

}  // namespace host
