#pragma once
// UrlOpener: turns an address into one that is safe to hand to the desktop's opener, and
// starts a program without a shell.
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace host {

struct UrlOpener {
  // Accepts http:// and https:// addresses with a host (surrounding blanks are dropped) and
  // percent-encodes every byte outside the URL characters of RFC 3986 (unreserved and
  // reserved; a '%' is kept only when two hex digits follow). False with `error` otherwise.
  static bool Prepare(std::string_view address, std::string& url, std::string& error);
  // The address with control bytes escaped, safe to put in a log line.
  static std::string Printable(std::string_view address);
  // Starts argv[0] (looked up in PATH) with these arguments, stdin from /dev/null, no other
  // inherited descriptors and no shell; does not wait. Returns the child's pid, or -1 with
  // `error`. The caller reaps it (waitpid).
  static pid_t Spawn(const std::vector<std::string>& argv, std::string& error);
};

}  // namespace host
