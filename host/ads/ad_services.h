#pragma once
// Installs the ad network (with the three ad SDK stand-ins) and the rewards package, and
// reads their settings from assets/settings/ads.yaml when the file exists. A broken file is
// reported (file:line:column) and the built-in defaults stay.
#include <string>

namespace host {
class Engine;
}

namespace host::ads {

void InstallAdServices(Engine& engine);
// Reads the settings file into the installed services; false with `error` on a bad file.
bool LoadAdSettings(Engine& engine, const std::string& path, std::string& error);

}  // namespace host::ads
