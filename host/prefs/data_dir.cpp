/*
 * Chooses the data directory from the environment, trying the program's own variable, then the XDG
 * one, then the home directory. It only builds the path and neither creates nor checks it.
 */
#include "host/prefs/data_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace host {

namespace {

// Unset and empty variables both come back empty, so callers need one test.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // No $HOME (services, some containers): ask the password database.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when it has no fixed limit, hence the fallback size.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return ".";
}

}  // namespace

std::string DefaultDataDir() {
  std::string dir = Env("STRANDFALL_DATA_DIR");
  if (!dir.empty()) return dir;
  std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/strandfall";  // relative values are invalid
  return HomeDir() + "/.local/share/strandfall";
}

}  // namespace host
