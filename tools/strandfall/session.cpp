/*
 * Sets up a headless engine for one command and takes it down again. The constructor works in a
 * fixed order: log sinks, data folder, engine, game types, services, ad settings. The destructor
 * drops the engine first, then the sinks, then a temporary folder.
 */
#include "session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "game/register_types.h"
#include "host/ads/ad_network.h"
#include "host/prefs/data_dir.h"
#include "host/scene/asset_database.h"
#include "host/services.h"

namespace strandfall {

Session::Session(const CommonOptions& options, DataFolder folder, bool echoLog)
    : capture_(std::make_shared<host::CaptureSink>()) {
  // The sinks are in place before the engine is built, so messages logged during setup are
  // captured too.
  host::Log::ClearSinks();
  host::Log::AddSink(capture_);
  if (echoLog) {
    console_ = std::make_shared<host::ConsoleSink>();
    host::Log::AddSink(console_);
  }
  if (!options.dataDir.empty()) {
    dataDir_ = options.dataDir;
  } else if (folder == DataFolder::Player) {
    dataDir_ = host::DefaultDataDir();
  } else {
    // Never the player's own progress: a fresh folder for this run only.
    std::string templ = (std::filesystem::temp_directory_path() / "strandfall-run-XXXXXX").string();
    // mkdtemp overwrites the X characters in place and returns a pointer into templ, so the name
    // is copied before templ goes out of scope.
    if (char* made = ::mkdtemp(templ.data())) {
      dataDir_ = made;
      temporary_ = true;
    }
  }
  host::EngineOptions eo;
  eo.virtualClock = true;
  // A zero or negative step falls back to 1/60 of a second.
  eo.frameSeconds = options.dt > 0 ? options.dt : 1.0 / 60.0;
  eo.seed = options.seed;
  engine_ = std::make_unique<host::Engine>(eo);
  RegisterGameTypes();
  host::ServiceOptions so;
  so.headless = true;
  so.dataDir = dataDir_.empty() ? nullptr : dataDir_.c_str();
  // Input bindings and ad settings are read while the services install: the folder comes first.
  so.assets = options.assets.empty() ? nullptr : options.assets.c_str();
  host::InstallServices(*engine_, so);
  for (const std::string& setting : options.ads) {
    std::string error;
    // A setting that fails clears ok_ but does not stop the loop, so each bad one is reported.
    if (!host::ads::ApplyNetworkOption(setting, error)) {
      std::fprintf(stderr, "strandfall: --ads '%s': %s\n", setting.c_str(), error.c_str());
      ok_ = false;
    }
  }
}

void Session::SetAssets(const std::string& root) {
  if (auto* db = engine_->Find<host::AssetDatabase>()) db->SetRoot(root);
}

Session::~Session() {
  // The engine goes while the sinks and the data folder still exist, since its teardown may use
  // them.
  engine_.reset();
  host::Log::RemoveSink(capture_);
  if (console_) host::Log::RemoveSink(console_);
  // Only a folder made by this session is deleted, not one given in the options or the player's
  // own. The error code keeps a failed removal from throwing out of the destructor.
  if (temporary_) {
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
  }
}

}  // namespace strandfall
