#pragma once
// RoutePlanner: routes on the level's navigation mesh, as corner points to walk between. The
// mesh is the one the engine baked for the scene (the guards and crawlers walk on it too);
// the planner only queries it.
#include <vector>

#include "host/core/math.h"

namespace bot {

struct Route {
  std::vector<host::Vector3> corners;  // from the start (excluded) to the end
  bool complete = false;               // ends at the target, not at the nearest reachable point
  host::Vector3 end;                   // where the route ends
};

class RoutePlanner {
 public:
  // False when there is no mesh or the start is not on it; otherwise fills `route`, which is
  // incomplete when the target cannot be reached. `from` is the walker's origin, `footOffset`
  // units above its feet; `to` is on the ground.
  bool Plan(const host::Vector3& from, const host::Vector3& to, Route& route, float footOffset = 0.0f) const;
  // True when a straight walk from `from` to `to` stays on the mesh (no wall in between).
  bool Clear(const host::Vector3& from, const host::Vector3& to, float footOffset = 0.0f) const;
};

}  // namespace bot
