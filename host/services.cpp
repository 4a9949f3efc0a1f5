#include "host/services.h"

#include "host/engine.h"
#include "host/scene/asset_database.h"

namespace host {

void InstallServices(Engine& engine, const ServiceOptions& options) {
  (void)options;
  // Each service adds itself here as it lands, in frame order.
  engine.AddService<AssetDatabase>();
}

void InstallHeadlessServices(Engine& engine) { InstallServices(engine, ServiceOptions{}); }

}  // namespace host
