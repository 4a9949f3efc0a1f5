/*
 * Checks and encodes a web address, then launches a program directly from an argument list.
 * Prepare must succeed before its result is given to Spawn, because Spawn passes its arguments on
 * unchanged. The escaping helper is shared by Prepare, which builds the address to open, and
 * Printable, which only makes text for a log line.
 */
#include "host/app/url_opener.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <cctype>
#include <cstring>

extern char** environ;

namespace host {

namespace {

bool IsUnreserved(unsigned char c) { return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
// The zero test is needed because strchr also matches the terminator of its string, which would
// let a NUL byte through unescaped.
bool IsReserved(unsigned char c) { return c != '\0' && std::strchr(":/?#[]@!$&'()*+,;=", c) != nullptr; }
bool IsHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

void AppendEscaped(std::string& out, unsigned char c) {
  static const char* kHex = "0123456789ABCDEF";
  out += '%';
  out += kHex[c >> 4];
  out += kHex[c & 15];
}

}  // namespace

bool UrlOpener::Prepare(std::string_view address, std::string& url, std::string& error) {
  while (!address.empty() && IsBlank(address.front())) address.remove_prefix(1);
  while (!address.empty() && IsBlank(address.back())) address.remove_suffix(1);

  // The text before the first colon must be a letter followed by letters, digits, '+', '-' or '.'.
  // "localhost:80" passes this step with the scheme "localhost" and is turned down by the
  // http/https comparison below.
  const size_t colon = address.find(':');
  bool schemeOk = colon != std::string_view::npos && colon > 0 && std::isalpha(static_cast<unsigned char>(address[0]));
  for (size_t i = 0; schemeOk && i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(address[i]);
    schemeOk = std::isalnum(c) || c == '+' || c == '-' || c == '.';
  }
  if (!schemeOk) {
    error = "it has no http:// or https:// scheme";
    return false;
  }
  std::string scheme(address.substr(0, colon));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != "http" && scheme != "https") {
    error = "only http and https addresses are opened, not " + scheme + ":";
    return false;
  }
  std::string_view rest = address.substr(colon + 1);
  if (rest.substr(0, 2) != "//" || rest.size() == 2 || std::strchr("/?#", rest[2]) != nullptr) {
    error = "it names no host";
    return false;
  }

  // The output is touched only once the address has been accepted. "a b" becomes "a%20b", an
  // existing "%20" stays as it is instead of turning into "%2520", and a lone trailing '%' becomes
  // "%25".
  url.clear();
  url.reserve(address.size());
  for (size_t i = 0; i < address.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(address[i]);
    if (IsUnreserved(c) || IsReserved(c))
      url += static_cast<char>(c);
    else if (c == '%' && i + 2 < address.size() && IsHex(address[i + 1]) && IsHex(address[i + 2]))
      url += '%';
    else
      AppendEscaped(url, c);
  }
  return true;
}

// A line feed becomes "%0A", so an address cannot break a log line in two. Bytes from 0x80 up and
// '%' itself pass unchanged, so the result is for reading, not for opening.
std::string UrlOpener::Printable(std::string_view address) {
  std::string out;
  for (char ch : address) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f)
      AppendEscaped(out, c);
    else
      out += ch;
  }
  return out;
}

pid_t UrlOpener::Spawn(const std::vector<std::string>& argv, std::string& error) {
  if (argv.empty() || argv[0].empty()) {
    error = "no program to start";
    return -1;
  }
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the call; the array must end in a
  // null pointer.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  // The store's database and log files are ours, not the browser's.
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif

  // Its own process group (a Ctrl-C for the game leaves the browser alone), no blocked
  // signals, and the dispositions the game may have changed put back.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t none, reset;
  sigemptyset(&none);
  sigemptyset(&reset);
  // Caught signals return to their default when a new program starts, but ignored ones stay
  // ignored unless reset here.
  for (int s : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGCHLD, SIGUSR1, SIGUSR2}) sigaddset(&reset, s);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &reset);
  posix_spawnattr_setpgroup(&attributes, 0);
  // Each attribute set above takes effect only if its flag is given here.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);

  pid_t pid = -1;
  const int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns its error number instead of setting errno, hence strerror(rc).
  if (rc != 0) {
    error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return -1;
  }
  return pid;
}

}  // namespace host
