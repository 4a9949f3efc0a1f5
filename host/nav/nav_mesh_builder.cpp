/*
 * Bakes a scene's colliders into the data of a single Detour navigation tile. CollectNavGeometry
 * picks the colliders that stand still, checks them and appends them as world-space triangles to a
 * flat vertex list and an index list. BuildNavMeshData runs those lists through Recast: settings
 * to cells, grid size, walkable regions, polygons, and last the packing for Detour.
 * HashNavGeometry condenses the same lists and the settings into one number that can be compared
 * between builds. The winding chosen while collecting matters later, since Recast judges slope by
 * the face normal.
 */
#include "host/nav/nav_mesh_builder.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "host/core/log.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/character_controller.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/sphere_collider.h"
#include "host/scene/scene.h"

namespace host {

namespace {

// Vertex i occupies floats 3i to 3i + 2, so v.size() / 3 is the index the next vertex will get.
void Push(std::vector<float>& v, const Vector3& p) {
  v.push_back(p.x);
  v.push_back(p.y);
  v.push_back(p.z);
}

// Appends a triangle wound so that Recast's normal points away from `inside`.
void Triangle(std::vector<float>& v, std::vector<int>& t, int a, int b, int c, const Vector3& inside) {
  auto at = [&](int i) {
    return Vector3(v[static_cast<size_t>(i) * 3], v[static_cast<size_t>(i) * 3 + 1], v[static_cast<size_t>(i) * 3 + 2]);
  };
  Vector3 pa = at(a), pb = at(b), pc = at(c);
  // Recast's normal: (c - a) x (b - a) in its own convention.
  Vector3 e0 = pb - pa, e1 = pc - pa;
  // For a = (0, 0, 0), b = (0, 0, 1), c = (1, 0, 0) this gives (0, 1, 0), a face that looks up.
  // Swapping b and c turns it over.
  Vector3 n(e0.y * e1.z - e0.z * e1.y, e0.z * e1.x - e0.x * e1.z, e0.x * e1.y - e0.y * e1.x);
  Vector3 out = (pa + pb + pc) / 3.0f - inside;
  // rcMarkWalkableTriangles uses cross(v1 - v0, v2 - v0) as the face normal.
  if (Vector3::Dot(n, out) < 0) std::swap(b, c);
  t.push_back(a);
  t.push_back(b);
  t.push_back(c);
}

// An oriented box through the object's matrix: 8 corners, 12 triangles.
void AppendBox(const Transform& tr, const Vector3& center, const Vector3& size, std::vector<float>& v,
               std::vector<int>& t) {
  // Must be taken before the corners are pushed, because the face table counts from the box's own
  // first corner.
  int base = static_cast<int>(v.size() / 3);
  Vector3 h = size * 0.5f;
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the + side in x, y and z: corner 5 is +x, -y, +z.
    Vector3 local(center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y),
                  center.z + ((i & 4) ? h.z : -h.z));
    Push(v, tr.TransformPoint(local));
  }
  Vector3 inside = tr.TransformPoint(center);
  static const int faces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  for (auto& f : faces) {
    // Each face is split along its first and third corners, so the table must list corners around
    // the edge; 0, 2, 6, 4 becomes 0-2-6 and 0-6-4. The direction of travel does not matter, since
    // Triangle winds each one outward, also under a mirroring scale.
    Triangle(v, t, base + f[0], base + f[1], base + f[2], inside);
    Triangle(v, t, base + f[0], base + f[2], base + f[3], inside);
  }
}

// An agent's own colliders would otherwise be baked as an obstacle on the spot where it stands.
bool IsAgentPart(const GameObject& go) { return go.GetComponentInParent<NavMeshAgent>() != nullptr; }

bool Finite(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool Inside(const Vector3& p) {
  return Finite(p) && std::fabs(p.x) <= kNavWorldBound && std::fabs(p.y) <= kNavWorldBound &&
         std::fabs(p.z) <= kNavWorldBound;
}
std::string Text(const Vector3& p) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "[%g, %g, %g]", p.x, p.y, p.z);
  return buffer;
}

// The local box a collider bakes as. Round shapes block as their boxes: a little more than
// they cover, never less.
bool BakeBox(const Collider& c, Vector3& center, Vector3& size) {
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    center = box->center;
    size = box->size;
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&c)) {
    float d = sphere->radius * 2;
    center = sphere->center;
    size = {d, d, d};
  } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(&c)) {
    size = Vector3(cap->radius * 2, cap->radius * 2, cap->radius * 2);
    // A direction outside 0 to 2 counts as 1, the y axis.
    int axis = cap->direction < 0 || cap->direction > 2 ? 1 : cap->direction;
    // The height includes the round ends and cannot be less than the diameter: radius 0.5 with
    // height 0.4 bakes 1 unit long, with height 2 it bakes 2 units long.
    size[axis] = std::max(cap->height, cap->radius * 2);
    center = cap->center;
  } else {
    // Not a box-like shape; center and size are left untouched, and the callers go on to try a
    // mesh.
    return false;
  }
  return true;
}

}  // namespace

// Only solid, unmoving colliders count. Triggers block nothing, and bodies and character
// controllers move away from where they would be baked.
bool BakesIntoNavMesh(const Collider& c) {
  const GameObject& go = c.gameObject();
  if (!go.activeInHierarchy() || IsAgentPart(go)) return false;
  return c.enabled() && !c.isTrigger && !c.attachedRigidbody() && !dynamic_cast<const CharacterController*>(&c);
}

// Returns an empty string when the collider can be baked, otherwise the reason for the warning.
// The point checks matter because CheckInput fails the whole build over one vertex out of bounds;
// here only the one collider is lost.
std::string NavColliderProblem(const Collider& c) {
  const Transform& tr = c.transform();
  const std::string kind = dynamic_cast<const BoxCollider*>(&c)       ? "BoxCollider"
                           : dynamic_cast<const SphereCollider*>(&c)  ? "SphereCollider"
                           : dynamic_cast<const CapsuleCollider*>(&c) ? "CapsuleCollider"
                                                                      : "MeshCollider";
  Vector3 scale = tr.lossyScale();
  // A zero scale would flatten the shape. Negative scales pass, since the winding is worked out
  // from the transformed points.
  if (!Finite(scale) || scale.x == 0 || scale.y == 0 || scale.z == 0)
    return kind + ": the object's scale " + Text(scale) + " is zero or not finite";
  Vector3 center, size;
  if (BakeBox(c, center, size)) {
    if (!Finite(size) || size.x <= 0 || size.y <= 0 || size.z <= 0)
      return kind + ": size " + Text(size) + " is zero, negative or not finite";
    if (!Finite(center)) return kind + ": center " + Text(center) + " is not finite";
    Vector3 h = size * 0.5f;
    // The bound is a convex region, so if all eight corners lie inside it the whole rotated box
    // does too.
    for (int i = 0; i < 8; ++i) {
      Vector3 corner = tr.TransformPoint(
          {center.x + ((i & 1) ? h.x : -h.x), center.y + ((i & 2) ? h.y : -h.y), center.z + ((i & 4) ? h.z : -h.z)});
      if (!Inside(corner))
        return kind + ": reaches " + Text(corner) + ", outside the world bound of +-" +
               std::to_string(static_cast<int>(kNavWorldBound)) + " units (size " + Text(size) + ")";
    }
    return "";
  }
  if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    for (const Vector3& p : mesh->vertices) {
      Vector3 w = tr.TransformPoint(p);
      if (!Inside(w))
        return kind + ": a vertex at " + Text(w) + " is outside the world bound of +-" +
               std::to_string(static_cast<int>(kNavWorldBound)) + " units";
    }
  }
  return "";
}

// Appends to v and t without clearing them, and indices continue from what is already there.
void CollectNavGeometry(Scene& scene, std::vector<float>& v, std::vector<int>& t) {
  std::vector<Collider*> colliders;
  for (auto& owned : scene.objects()) {
    GameObject* go = owned.get();
    if (!go || !go->activeInHierarchy() || IsAgentPart(*go)) continue;
    colliders.clear();
    go->GetComponents<Collider>(colliders);
    for (Collider* c : colliders) {
      if (!BakesIntoNavMesh(*c)) continue;
      std::string problem = NavColliderProblem(*c);
      if (!problem.empty()) {
        Debug::LogWarning("Navigation: " + go->transform().path() + ": " + problem +
                          "; it is left out of the navigation mesh");
        continue;
      }
      const Transform& tr = c->transform();
      Vector3 center, size;
      if (BakeBox(*c, center, size)) {
        AppendBox(tr, center, size, v, t);
      } else if (auto* mesh = dynamic_cast<MeshCollider*>(c)) {
        const int nv = static_cast<int>(mesh->vertices.size());
        if (mesh->triangles.size() % 3 != 0) continue;  // reported by the physics world
        bool valid = true;
        // One bad index rejects the whole mesh, and this runs before any vertex is pushed so that
        // nothing is left half added.
        for (int i : mesh->triangles) valid = valid && i >= 0 && i < nv;
        if (!valid) continue;
        int base = static_cast<int>(v.size() / 3);
        Vector3 sum;
        for (const Vector3& p : mesh->vertices) {
          Vector3 w = tr.TransformPoint(p);
          Push(v, w);
          sum += w;
        }
        // Mesh faces are taken as two-sided: each is wound to face up.
        for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
          int a = base + mesh->triangles[i], b = base + mesh->triangles[i + 1], cc = base + mesh->triangles[i + 2];
          Vector3 pa(v[a * 3], v[a * 3 + 1], v[a * 3 + 2]);
          // The reference point is one unit straight below a corner, which reduces Triangle's test
          // to the sign of the normal's y. Faces that look down are turned over, and vertical ones
          // keep their order.
          Triangle(v, t, a, b, cc, pa - Vector3(0, 1, 0));
        }
      }
    }
  }
}

// Works on the raw bytes in sequence, so order counts: the same triangles collected in another
// order are expected to give a different hash.
uint64_t HashNavGeometry(const std::vector<float>& v, const std::vector<int>& t, const NavMeshBuildSettings& s) {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  mix(v.data(), v.size() * sizeof(float));
  mix(t.data(), t.size() * sizeof(int));
  mix(&s, sizeof(s));
  return h;
}

namespace {

// Recast's objects, freed by its own functions.
struct RecastFree {
  // One overload per Recast type lets a single deleter serve them all, and every early return
  // below frees what was built so far.
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

// How a build step ended: go on, stop with nothing walkable (not an error), or stop with `error`.
enum class Step { Next, Empty, Failed };

// Largest grid one tile may have, in cells (about 40 million: 160 MB of spans at the least).
constexpr double kMaxGridCells = 40000000;

rcConfig ConfigFor(const NavMeshBuildSettings& s) {
  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  // Rounding goes to the cautious side: height and radius up, climb down. With 0.25 cells both
  // ways, a height of 1.9 takes 8 cells, a radius of 0.6 takes 3, and a climb of 0.4 allows only
  // 1.
  cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
  // Recast wants this in cells, so 12 units at a cell size of 0.25 make 48.
  cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  // Region areas are counts of cells, so what they cover on the ground shrinks with the cell size.
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  // Six is the most vertices Detour accepts in a polygon.
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6.0f * cfg.cs;
  cfg.detailSampleMaxError = 1.0f * cfg.ch;
  return cfg;
}

bool CheckInput(const rcConfig& cfg, const std::vector<float>& verts, const std::vector<int>& tris, int nverts,
                std::string& error) {
  // Written as a negated comparison so that NaN is refused as well.
  if (!(cfg.cs > 0) || !(cfg.ch > 0) || !std::isfinite(cfg.cs) || !std::isfinite(cfg.ch)) {
    error = "the cell size and height must be positive";
    return false;
  }
  for (float f : verts)
    if (!std::isfinite(f) || std::fabs(f) > kNavWorldBound) {
      error = "a vertex lies outside the world bound";
      return false;
    }
  // Recast uses the indices without checking them, so a bad one would read outside the vertex
  // array.
  for (int i : tris)
    if (i < 0 || i >= nverts) {
      error = "a triangle names a vertex that does not exist";
      return false;
    }
  return true;
}

std::string TooLarge(long long cellsX, long long cellsZ) {
  return "the level is too large for one navigation tile (" + std::to_string(cellsX) + " x " + std::to_string(cellsZ) +
         " cells)";
}

// The bounds and the grid's size in cells, checked in double precision before Recast allocates
// or walks the grid.
Step SizeGrid(rcConfig& cfg, const std::vector<float>& verts, int nverts, std::string& error) {
  // Fills cfg.bmin and cfg.bmax, which the heightfield needs, so this step must come before
  // BuildWalkableRegions.
  rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
  const double cellsX = std::ceil((static_cast<double>(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
  const double cellsZ = std::ceil((static_cast<double>(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
  if (cellsX < 1 || cellsZ < 1) return Step::Empty;  // a line or a point: nothing to walk on
  // The product is formed in double because it can pass the int range: 100000 units each way at a
  // cell size of 0.1 is about 10^12 cells.
  if (cellsX * cellsZ > kMaxGridCells) {
    error = TooLarge(static_cast<long long>(cellsX), static_cast<long long>(cellsZ));
    return Step::Failed;
  }
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  // Recast rounds to the nearest cell where the check above rounds up. A strip 0.1 wide with 0.25
  // cells counts as 1 there but 0 here.
  if (cfg.width < 1 || cfg.height < 1) return Step::Empty;
  if (static_cast<double>(cfg.width) * cfg.height > kMaxGridCells) {
    error = TooLarge(cfg.width, cfg.height);
    return Step::Failed;
  }
  return Step::Next;
}

// The triangles rasterised into spans, the spans an agent cannot stand in filtered out, then
// compacted and eroded by the agent's radius and split into regions.
RecastPtr<rcCompactHeightfield> BuildWalkableRegions(rcContext& ctx, const rcConfig& cfg,
                                                     const std::vector<float>& verts, const std::vector<int>& tris,
                                                     std::string& error) {
  const int nverts = static_cast<int>(verts.size() / 3);
  const int ntris = static_cast<int>(tris.size() / 3);
  RecastPtr<rcHeightfield> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
    error = "out of memory for the heightfield";
    return nullptr;
  }
  // Zero is Recast's unwalkable area. Triangles too steep for the slope keep it, yet are still
  // rasterised, so they act as obstacles.
  std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
  rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
  if (!rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *hf, cfg.walkableClimb)) {
    error = "rasterising the triangles failed";
    return nullptr;
  }
  // This filter adds walkable spans, such as low kerbs, while the next two only take them away at
  // ledges and under low ceilings. Run last, it could restore spans they had removed.
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
  RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf)) {
    error = "building the compact heightfield failed";
    return nullptr;
  }
  // Eroding by the radius lets a path be followed by the agent's centre without its body entering
  // walls. The distance field comes after the erosion and before the regions, which are grown from
  // it.
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "building the regions failed";
    return nullptr;
  }
  return chf;
}

// The regions' outlines as polygons, and the detail mesh that follows the ground's height.
bool BuildPolygons(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, RecastPtr<rcPolyMesh>& pmesh,
                   RecastPtr<rcPolyMeshDetail>& dmesh, std::string& error) {
  RecastPtr<rcContourSet> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) {
    error = "building the contours failed";
    return false;
  }
  pmesh.reset(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) {
    error = "building the polygon mesh failed";
    return false;
  }
  dmesh.reset(rcAllocPolyMeshDetail());
  // Samples heights from the compact heightfield again, so the caller must keep chf alive until
  // this is done.
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh)) {
    error = "building the detail mesh failed";
    return false;
  }
  return true;
}

// Detour's tile data from Recast's meshes; walkable polygons get flag 1.
bool PackForDetour(rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const NavMeshBuildSettings& s, const rcConfig& cfg,
                   std::vector<unsigned char>& out, std::string& error) {
  // Polygon vertex indices are 16 bits wide, and 0xffff is reserved to mark an unused corner.
  if (pmesh.nverts >= 0xffff) {
    error = "the navigation mesh has too many vertices for one tile";
    return false;
  }
  // A Detour query filter passes a polygon only if it shares a flag with the filter, so flag 0
  // shuts a polygon out of every path.
  for (int i = 0; i < pmesh.npolys; ++i) pmesh.flags[i] = pmesh.areas[i] == RC_WALKABLE_AREA ? 1 : 0;
  dtNavMeshCreateParams params{};
  params.verts = pmesh.verts;
  params.vertCount = pmesh.nverts;
  params.polys = pmesh.polys;
  params.polyAreas = pmesh.areas;
  params.polyFlags = pmesh.flags;
  params.polyCount = pmesh.npolys;
  params.nvp = pmesh.nvp;
  params.detailMeshes = dmesh.meshes;
  params.detailVerts = dmesh.verts;
  params.detailVertsCount = dmesh.nverts;
  params.detailTris = dmesh.tris;
  params.detailTriCount = dmesh.ntris;
  // These three are in world units, unlike the cell counts of the same names in cfg.
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  rcVcopy(params.bmin, pmesh.bmin);
  rcVcopy(params.bmax, pmesh.bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size)) {
    error = "creating the Detour data failed";
    return false;
  }
  // Detour allocated the buffer, so it is copied into the vector and given back through Detour's
  // own dtFree.
  out.assign(data, data + size);
  dtFree(data);
  return true;
}

}  // namespace

// True with an empty `out` means there is nothing to walk on; false means a failure described in
// `error`. `out` is cleared first, so no earlier tile survives a failed build.
bool BuildNavMeshData(const std::vector<float>& verts, const std::vector<int>& tris, const NavMeshBuildSettings& s,
                      std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  const int nverts = static_cast<int>(verts.size() / 3);
  if (nverts == 0 || tris.size() / 3 == 0) return true;
  rcConfig cfg = ConfigFor(s);
  if (!CheckInput(cfg, verts, tris, nverts, error)) return false;
  const Step grid = SizeGrid(cfg, verts, nverts, error);
  // Both other outcomes stop here: Empty returns true and Failed returns false.
  if (grid != Step::Next) return grid == Step::Empty;
  // False turns off Recast's logging and timers; failures are reported through `error` instead.
  rcContext ctx(false);
  RecastPtr<rcCompactHeightfield> chf = BuildWalkableRegions(ctx, cfg, verts, tris, error);
  if (!chf) return false;
  RecastPtr<rcPolyMesh> pmesh;
  RecastPtr<rcPolyMeshDetail> dmesh;
  if (!BuildPolygons(ctx, cfg, *chf, pmesh, dmesh, error)) return false;
  // Detour refuses to create a tile without polygons, so this case must end as an empty result
  // before the packing.
  if (pmesh->npolys == 0) return true;
  return PackForDetour(*pmesh, *dmesh, s, cfg, out, error);
}

}  // namespace host
