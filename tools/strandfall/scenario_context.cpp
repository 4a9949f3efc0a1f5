#include "scenario_context.h"

#include "host/devtools/live_objects.h"

namespace strandfall {

// The same references as the developer tools take; the search also finds an active scene that
// is not live yet (a scenario may look into a scene while it loads).
host::Object* ScenarioContext::Resolve(const host::DataNode& node, const std::type_info& wanted) {
  return host::ResolveObjectReference(
      *this, node, wanted, [this](const std::string& path) { return host::FindObjectInActiveOrLive(engine_, path); });
}

}  // namespace strandfall
