#pragma once
// WaypointCreator: lays out patrol routes while editing. CreateNewWaypoint adds one yellow
// waypoint sphere under an enemy root at a random spot within 5 units; the controller hides
// waypoint renderers and colliders when the game runs.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::Waypoint {

class WaypointCreator : public host::Behaviour {
 public:
  // `go` is the enemy root. Returns the new waypoint.
  static host::GameObject& CreateNewWaypoint(host::GameObject& go);
  static inline int made = 0;  // waypoints made in this process; numbers their materials' names

  static void Reflect(host::TypeBuilder<WaypointCreator>& t);
};

}  // namespace Hollin::Vexar::Waypoint
