#pragma once
// Installs the engine's services on their headless (null) backends, or on the desktop ones.
namespace host {

class Engine;

struct ServiceOptions {
  bool headless = true;           // null audio, no window
  const char* dataDir = nullptr;  // preference store folder; null: in memory
  const char* assets = nullptr;   // assets folder; null: the default. Set before any service reads its settings.
};

void InstallHeadlessServices(Engine& engine);
void InstallServices(Engine& engine, const ServiceOptions& options);

}  // namespace host
