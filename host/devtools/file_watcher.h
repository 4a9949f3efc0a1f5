#pragma once
// FileWatcher: a small wrapper over Linux inotify that watches a folder and its sub-folders
// (new sub-folders are picked up as they appear) and hands back the files written, created,
// moved in or deleted since the last poll. Polling never blocks.
#include <map>
#include <string>
#include <vector>

namespace host {

class FileWatcher {
 public:
  FileWatcher() = default;
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  // Starts watching `root`; false with `error` when it is not a folder or inotify refuses.
  bool Open(const std::string& root, std::string& error);
  bool open() const { return fd_ >= 0; }
  const std::string& root() const { return root_; }

  // Appends the paths (relative to the root, '/'-separated) of files that changed since the
  // last call; a file changed several times is listed once per call.
  void Poll(std::vector<std::string>& changed);
  // True once after the kernel dropped events (too many changes at once): some files may have
  // changed without being listed.
  bool TakeOverflow() {
    const bool o = overflowed_;
    overflowed_ = false;
    return o;
  }

 private:
  void AddTree(const std::string& folder);
  void AddOne(const std::string& folder);

  int fd_ = -1;
  bool overflowed_ = false;
  std::string root_;
  std::map<int, std::string> folders_;  // watch descriptor -> folder relative to the root
};

}  // namespace host
