#include "route_planner.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "host/nav/navigation.h"

namespace bot {

namespace {
constexpr int kMaxPolys = 512;
constexpr int kMaxCorners = 128;
// How far off the mesh a start may lie (half sizes, units). Starts are taken at the feet, so
// the ground under the player is nearer than the top of a crate beside it.
const float kExtents[3] = {2.0f, 1.2f, 2.0f};
constexpr float kReachedTolerance = 2.0f;  // units between the route's end and the target
}  // namespace

bool RoutePlanner::Plan(const host::Vector3& from, const host::Vector3& to, Route& route, float footOffset) const {
  route.corners.clear();
  route.complete = false;
  host::Navigation* nav = host::Navigation::Current();
  if (!nav || !nav->hasMesh()) return false;
  auto* query = static_cast<dtNavMeshQuery*>(nav->backendQuery());
  if (!query) return false;
  dtQueryFilter filter;
  float start[3] = {from.x, from.y - footOffset, from.z}, target[3] = {to.x, to.y, to.z};
  float startOn[3], targetOn[3];
  dtPolyRef startRef = 0, targetRef = 0;
  if (dtStatusFailed(query->findNearestPoly(start, kExtents, &filter, &startRef, startOn)) || !startRef) return false;
  // A target off the mesh (inside a wall, say) is searched for further out; none is unreachable.
  const float far[3] = {8.0f, 2.0f, 8.0f};
  if (dtStatusFailed(query->findNearestPoly(target, far, &filter, &targetRef, targetOn)) || !targetRef) {
    route.end = from;
    return true;
  }
  static thread_local dtPolyRef polys[kMaxPolys];
  int polyCount = 0;
  if (dtStatusFailed(query->findPath(startRef, targetRef, startOn, targetOn, &filter, polys, &polyCount, kMaxPolys)) ||
      polyCount == 0) {
    route.end = from;
    return true;
  }
  float end[3] = {targetOn[0], targetOn[1], targetOn[2]};
  if (polys[polyCount - 1] != targetRef) query->closestPointOnPoly(polys[polyCount - 1], targetOn, end, nullptr);
  static thread_local float corners[kMaxCorners * 3];
  int cornerCount = 0;
  if (dtStatusFailed(query->findStraightPath(startOn, end, polys, polyCount, corners, nullptr, nullptr, &cornerCount,
                                             kMaxCorners))) {
    route.end = from;
    return true;
  }
  for (int i = 1; i < cornerCount; ++i)
    route.corners.push_back({corners[i * 3], corners[i * 3 + 1], corners[i * 3 + 2]});
  route.end = {end[0], end[1], end[2]};
  float dx = end[0] - to.x, dz = end[2] - to.z;
  route.complete = polys[polyCount - 1] == targetRef && dx * dx + dz * dz <= kReachedTolerance * kReachedTolerance;
  return true;
}

bool RoutePlanner::Clear(const host::Vector3& from, const host::Vector3& to, float footOffset) const {
  host::Navigation* nav = host::Navigation::Current();
  if (!nav || !nav->hasMesh()) return true;
  auto* query = static_cast<dtNavMeshQuery*>(nav->backendQuery());
  if (!query) return true;
  dtQueryFilter filter;
  float start[3] = {from.x, from.y - footOffset, from.z}, startOn[3];
  dtPolyRef startRef = 0;
  if (dtStatusFailed(query->findNearestPoly(start, kExtents, &filter, &startRef, startOn)) || !startRef) return false;
  float end[3] = {to.x, startOn[1], to.z};
  float t = 0, normal[3];
  static thread_local dtPolyRef polys[64];
  int count = 0;
  if (dtStatusFailed(query->raycast(startRef, startOn, end, &filter, &t, normal, polys, &count, 64))) return false;
  return t >= 1.0f;
}

}  // namespace bot
