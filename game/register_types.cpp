#include "game/register_types.h"

#include "host/engine.h"

void RegisterGameTypes() {
  host::RegisterCoreTypes();
  // Each subsystem's behaviours are listed here, one Register call per type.
}
