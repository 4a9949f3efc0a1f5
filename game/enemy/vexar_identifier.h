#pragma once
// VexarIdentifier: marks an object as part of the enemy package. Nothing looks it up.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace Hollin::Vexar::Enemy {

class VexarIdentifier : public host::Behaviour {
 public:
  static void Reflect(host::TypeBuilder<VexarIdentifier>&) {}
};

}  // namespace Hollin::Vexar::Enemy
