#pragma once
// Session: one headless engine as the command line runs it, with the game's types and the
// services installed, the log captured, and a data folder chosen for the command.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/log.h"
#include "host/engine.h"

namespace strandfall {

struct CommonOptions {
  std::string dataDir;  // empty: the command's default
  std::string assets;   // empty: the engine's default assets folder
  uint64_t seed = 1;
  double dt = 1.0 / 60.0;        // virtual clock step, real seconds per frame
  std::vector<std::string> ads;  // simulated ad network settings, one YAML map each
};

enum class DataFolder {
  Player,     // the player's own (DefaultDataDir) unless --data-dir
  Temporary,  // a fresh folder removed afterwards, unless --data-dir
};

class Session {
 public:
  Session(const CommonOptions& options, DataFolder folder, bool echoLog);
  ~Session();
  // False when an option could not be applied (already reported on stderr).
  bool ok() const { return ok_; }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  host::Engine& engine() { return *engine_; }
  host::CaptureSink& log() { return *capture_; }
  const std::string& dataDir() const { return dataDir_; }
  // Points the asset database at another folder (scenario files may name their own).
  void SetAssets(const std::string& root);

 private:
  std::shared_ptr<host::CaptureSink> capture_;
  std::shared_ptr<host::ConsoleSink> console_;
  std::unique_ptr<host::Engine> engine_;
  std::string dataDir_;
  bool temporary_ = false;
  bool ok_ = true;
};

}  // namespace strandfall
