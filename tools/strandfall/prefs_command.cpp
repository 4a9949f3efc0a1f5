// prefs: reads and edits the preference store of a data folder (the player's own by default).
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "commands.h"
#include "host/prefs/preference_store.h"

namespace strandfall {

namespace {

// Accepts only text that is a number to its last character: "12x" leaves end on the x and is
// refused. Parsing in 64 bits lets 2147483648 be read and then turned away by the INT_MAX test
// instead of wrapping. out is written only on success.
bool ParseInt(const std::string& text, int& out) {
  if (text.empty()) return false;
  // strtoll sets errno on overflow but does not clear it, so an older error would otherwise refuse
  // a good number.
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno || *end || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

int RunPrefs(const CommonOptions& common, const std::string& action, const std::vector<std::string>& args) {
  Session session(common, DataFolder::Player, /*echoLog=*/true);
  host::PreferenceStore* store = host::PreferenceStore::Find();
  if (!store) {
    std::fprintf(stderr, "strandfall prefs: the engine has no preference store\n");
    return 1;
  }
  std::string where = store->path().empty() ? "(in memory)" : store->path();
  // A store that could not be opened has been reported; nothing read or written would be true.
  if (!store->available()) {
    std::fprintf(stderr, "strandfall prefs %s: %s\n", action.c_str(), store->lastError().c_str());
    return 1;
  }
  auto failed = [&](const char* what) {
    std::fprintf(stderr, "strandfall prefs %s: %s: %s; nothing was changed on disk\n", action.c_str(), what,
                 store->lastError().c_str());
    return 1;
  };
  // Usage mistakes, bad values and unknown actions exit with 2; trouble with the store, or a
  // missing key to delete, exits with 1.
  auto need = [&](size_t n, const char* usage) {
    if (args.size() == n) return true;
    std::fprintf(stderr, "usage: strandfall prefs %s\n", usage);
    return false;
  };
  if (action == "list") {
    if (!need(0, "list")) return 2;
    for (auto& [key, value] : store->All()) std::printf("%s=%d\n", key.c_str(), value);
    return 0;
  }
  if (action == "get") {
    if (!need(1, "get KEY")) return 2;
    // An unset key is no failure here: the notice goes to stderr, while stdout still gets a number
    // and the status is 0.
    if (!store->HasKey(args[0]))
      std::fprintf(stderr, "%s is not set in %s; it reads 0\n", args[0].c_str(), where.c_str());
    std::printf("%d\n", store->GetInt(args[0]));
    return 0;
  }
  if (action == "set") {
    if (!need(2, "set KEY VALUE")) return 2;
    int value;
    if (!ParseInt(args[1], value)) {
      std::fprintf(stderr, "strandfall prefs set: '%s' is not a 32-bit whole number; nothing changed\n",
                   args[1].c_str());
      return 2;
    }
    // Save is tried only once SetInt has accepted the value.
    if (!store->SetInt(args[0], value) || !store->Save()) return failed(("could not store " + args[0]).c_str());
    return 0;
  }
  if (action == "delete") {
    if (!need(1, "delete KEY")) return 2;
    if (!store->HasKey(args[0])) {
      std::fprintf(stderr, "%s is not set in %s\n", args[0].c_str(), where.c_str());
      return 1;
    }
    store->DeleteKey(args[0]);
    // A count other than 0 right after the deletion is treated as a failure, and Save is then
    // skipped.
    if (store->unsavedCount() != 0 || !store->Save()) return failed(("could not delete " + args[0]).c_str());
    return 0;
  }
  if (action == "reset") {
    if (!need(0, "reset")) return 2;
    // Counted before DeleteAll, since afterwards the list no longer holds what was removed.
    size_t n = store->All().size();
    store->DeleteAll();
    if (store->unsavedCount() != 0 || !store->Save()) return failed("could not delete the keys");
    std::printf("deleted %zu keys from %s\n", n, where.c_str());
    return 0;
  }
  std::fprintf(stderr, "strandfall prefs: unknown action '%s' (list, get, set, delete, reset)\n", action.c_str());
  return 2;
}

}  // namespace strandfall
