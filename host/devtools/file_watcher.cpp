/*
 * Keeps one inotify watch per folder and turns its events into file paths relative to the root.
 * Open must succeed first; it registers the whole tree, and Poll then drains the queue, using the
 * descriptor map to find the folder behind each event. Poll also keeps that map current as folders
 * appear and vanish.
 */
#include "host/devtools/file_watcher.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace host {

namespace {

// What an editor's save can look like: written in place, replaced by a rename, or created anew.
constexpr uint32_t kFileEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_MOVED_TO | IN_CREATE | IN_DELETE | IN_MOVED_FROM;

}  // namespace

FileWatcher::~FileWatcher() {
  if (fd_ >= 0) ::close(fd_);
}

bool FileWatcher::Open(const std::string& root, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_directory(root, ec)) {
    error = "'" + root + "' is not a folder";
    return false;
  }
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) {
    error = std::string("inotify: ") + std::strerror(errno);
    return false;
  }
  root_ = root;
  AddTree("");
  // An empty map means that not even the root could be watched. A sub-folder that fails is just
  // left out.
  if (folders_.empty()) {
    error = "cannot watch '" + root + "': " + std::strerror(errno);
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

// The kernel returns the same descriptor for a folder already watched, so adding it again only
// rewrites its entry.
void FileWatcher::AddOne(const std::string& folder) {
  const std::string full = folder.empty() ? root_ : root_ + "/" + folder;
  const int wd = ::inotify_add_watch(fd_, full.c_str(), kFileEvents | IN_ONLYDIR);
  if (wd >= 0) folders_[wd] = folder;
}

void FileWatcher::AddTree(const std::string& folder) {
  AddOne(folder);
  std::error_code ec;
  const std::filesystem::path base = folder.empty() ? root_ : root_ + "/" + folder;
  for (auto it = std::filesystem::recursive_directory_iterator(base, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (!it->is_directory(ec)) continue;
    AddOne(std::filesystem::relative(it->path(), root_, ec).generic_string());
  }
}

void FileWatcher::Poll(std::vector<std::string>& changed) {
  if (fd_ < 0) return;
  alignas(inotify_event) char buffer[16 * 1024];
  // Duplicates are looked for from here on, so entries the caller already had in the list don't
  // suppress new ones.
  const size_t first = changed.size();
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;  // EAGAIN: nothing more for now
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
      // Advance before any continue below, or a skipped event would be read again forever.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      // An overflow event carries descriptor -1 and belongs to no folder, so it must be noted
      // before the lookup skips it.
      if (e->mask & IN_Q_OVERFLOW) overflowed_ = true;
      auto folder = folders_.find(e->wd);
      if (folder == folders_.end()) continue;
      if (e->mask & IN_IGNORED) {  // the folder went away; its descriptor may be handed out again
        folders_.erase(folder);
        continue;
      }
      if (e->len == 0) continue;
      const std::string name = e->name;
      const std::string rel = folder->second.empty() ? name : folder->second + "/" + name;
      auto note = [&](const std::string& file) {
        if (std::find(changed.begin() + static_cast<std::ptrdiff_t>(first), changed.end(), file) == changed.end())
          changed.push_back(file);
      };
      if (e->mask & IN_ISDIR) {
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
          // Watch first, scan second: a file created in between is then caught by the scan, the
          // watch or both, and note drops the repeat within this call.
          AddTree(rel);
          // Files written there before its watch existed are new too.
          std::error_code ec;
          for (auto it = std::filesystem::recursive_directory_iterator(root_ + "/" + rel, ec);
               !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file(ec)) note(std::filesystem::relative(it->path(), root_, ec).generic_string());
        }
        continue;
      }
      note(rel);
    }
  }
}

}  // namespace host
