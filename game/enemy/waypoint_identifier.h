#pragma once
// WaypointIdentifier: a direct child of an enemy root that carries it is a patrol waypoint,
// visited in child order.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class WaypointIdentifier : public host::Behaviour {
 public:
  static void Reflect(host::TypeBuilder<WaypointIdentifier>&) {}
};
