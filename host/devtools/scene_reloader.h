#pragma once
// SceneReloader: live editing of the assets folder while the game runs (`--watch`). Changed
// files are collected from a FileWatcher and, once they have been quiet for `debounceSeconds`
// (an editor may save in two steps), validated; any problem is logged and kept in errors()
// with file:line:column and the running game is not touched. Valid changes are applied:
//   scene, prefab, resource or settings file  the active scene is rebuilt; the player keeps its
//                                             position and facing, the clock and time scale go
//                                             on, and the stored progress is kept as it was
//   material                                  its properties are copied into the loaded one
//   animator controller                       swapped in; the animators using it rebind
// A file that is still broken is checked again on its next change.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "host/core/math.h"
#include "host/core/object.h"
#include "host/devtools/file_watcher.h"

namespace host {

class Engine;
class GameObject;

class SceneReloader {
 public:
  explicit SceneReloader(Engine& engine);
  ~SceneReloader();

  // Watches the asset database's folder; false with `error` when it cannot.
  bool Start(std::string& error);
  // Between frames. Collects changes and applies them once they have settled.
  void Poll();
  // Validates and applies these files (relative to the assets folder) now.
  void Apply(const std::vector<std::string>& files);

  // Problems of the latest check ("file:line:column: what"); empty once a check passed.
  const std::vector<std::string>& errors() const { return errors_; }
  int reloads() const { return reloads_; }    // changes applied
  int rejected() const { return rejected_; }  // checks that found problems
  bool waiting() const { return !queued_.empty(); }
  double debounceSeconds = 0.15;  // real seconds of quiet before a check

 private:
  using Clock = std::chrono::steady_clock;
  struct Kept;  // what a rebuild keeps: the player's placement, time scale, stored progress

  bool CheckScene(const std::string& path);
  bool ReloadPrefab(const std::string& name, const std::string& path);
  bool ReloadResource(const std::string& name, const std::string& path);
  bool CheckSettings(const std::string& path);
  bool ReloadMaterial(const std::string& name);
  bool ReloadAnimator(const std::string& name, const std::string& path);
  void Rebuild();
  void FinishRebuild();
  void Report(const std::string& line);

  Engine& engine_;
  FileWatcher watcher_;
  std::vector<std::string> queued_;
  Clock::time_point lastChange_{};
  Clock::time_point lastRead_{};
  std::vector<std::string> errors_;
  std::unique_ptr<Kept> kept_;  // set between a rebuild and its first frame
  int reloads_ = 0, rejected_ = 0;
};

}  // namespace host
