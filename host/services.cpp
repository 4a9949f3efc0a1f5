#include "host/services.h"

#include "host/engine.h"

namespace host {

void InstallServices(Engine& engine, const ServiceOptions& options) {
  (void)engine;
  (void)options;
  // Each service adds itself here as it lands, in frame order.
}

void InstallHeadlessServices(Engine& engine) { InstallServices(engine, ServiceOptions{}); }

}  // namespace host
