// The strandfall command line run from a test as a separate process, the way CI and designers
// run it. Tests of the command line share this one runner.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace strandfall_test {

struct CliRun {
  int status = -1;  // the exit status; -1 when the process did not exit normally
  std::string out;  // stdout and stderr together
};

// `prefix` runs before the command (a time limit, another user); "" runs it as it is.
inline CliRun Strandfall(const std::string& args, const std::string& prefix = "") {
  std::string cmd = prefix + std::string(STRANDFALL_BIN_DIR) + "/strandfall " + args + " 2>&1";
  CliRun r;
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int raw = ::pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

// A file of the tests folder.
inline std::string Source(const std::string& rel) { return std::string(STRANDFALL_TEST_DIR) + "/" + rel; }

}  // namespace strandfall_test
