#pragma once
// Internal to host/nav: Recast bake of a triangle soup into Detour navmesh data.
#include <cstdint>
#include <string>
#include <vector>

#include "host/nav/navigation.h"

namespace host {

class Scene;

// World-space triangles of a scene's static, solid colliders (agents' own colliders excluded).
void CollectNavGeometry(Scene& scene, std::vector<float>& vertices, std::vector<int>& triangles);
// Hash of the geometry and the settings: equal hashes bake equal meshes.
uint64_t HashNavGeometry(const std::vector<float>& vertices, const std::vector<int>& triangles,
                         const NavMeshBuildSettings& settings);
// Detour tile data (empty when nothing is walkable); `error` tells why on failure.
bool BuildNavMeshData(const std::vector<float>& vertices, const std::vector<int>& triangles,
                      const NavMeshBuildSettings& settings, std::vector<unsigned char>& data, std::string& error);

}  // namespace host
