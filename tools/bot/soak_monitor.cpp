/*
 * Reads the health of the running process from Linux's /proc and from the game's static handler
 * lists, then judges a whole series of such readings for growth. The caller keeps the samples and
 * passes them back in time order, since nothing is stored here between calls. The names, the
 * sampled counts and the checks on them are tied by position alone, so a list added in one place
 * must be added at the same index in the other.
 */
#include "soak_monitor.h"

#include <dirent.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "game/ads/ads_manager.h"
#include "game/player/player_controls.h"

namespace bot {

namespace {}  // namespace

long SoakMonitor::ResidentKiB() {
  // Freed heap pages go back to the system first, so the reading is memory in use rather than
  // what the allocator keeps after a scene's navigation mesh was baked and dropped.
  ::malloc_trim(0);
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  // statm counts in pages: the first field is the total program size, read only to reach the
  // second, the resident set.
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  // The page size comes in bytes, so with 4096-byte pages 2500 resident pages give 2500 * 4 =
  // 10000 KiB.
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

namespace {

int OpenFiles() {
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return 0;
  int n = 0;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  return n - 1;  // the directory being read
}

// The median of a quarter: one sample taken while a scene loads does not move it.
double Median(const std::vector<SoakSample>& s, size_t from, size_t to) {
  // Sorting a copy leaves the samples themselves in time order.
  std::vector<long> v;
  for (size_t i = from; i < to; ++i) v.push_back(s[i].residentKiB);
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? static_cast<double>(v[v.size() / 2])
                      : (static_cast<double>(v[v.size() / 2 - 1]) + static_cast<double>(v[v.size() / 2])) / 2;
}

}  // namespace

const std::vector<std::string>& SoakMonitor::ListNames() {
  static const std::vector<std::string> names = {"RewardLife",   "RewardDoubleCash", "RewardCoins", "RewardUnlock",
                                                 "RandomReward", "OnPlayerSpawned",  "OnPlayerDied"};
  return names;
}

SoakSample SoakMonitor::Lowest(const SoakSample& earlier, const SoakSample& later) {
  // Starting from the later reading keeps its time, passes and levels; only the counts below are
  // lowered.
  SoakSample m = later;
  m.residentKiB = std::min(earlier.residentKiB, later.residentKiB);
  m.openFiles = std::min(earlier.openFiles, later.openFiles);
  for (size_t l = 0; l < m.lists.size() && l < earlier.lists.size(); ++l)
    m.lists[l] = std::min(earlier.lists[l], later.lists[l]);
  return m;
}

SoakSample SoakMonitor::Take(double second, int passes, int levels) {
  SoakSample s;
  s.second = second;
  s.residentKiB = ResidentKiB();
  s.openFiles = OpenFiles();
  s.passes = passes;
  s.levels = levels;
  // Same order as ListNames(), because Verdict and Table pair a count with its name by index.
  s.lists = {AdsManager::RewardLife.count(),      AdsManager::RewardDoubleCash.count(),
             AdsManager::RewardCoins.count(),     AdsManager::RewardUnlock.count(),
             AdsManager::RandomReward.count(),    PlayerControls::OnPlayerSpawned.count(),
             PlayerControls::OnPlayerDied.count()};
  return s;
}

std::string SoakMonitor::Verdict(const std::vector<SoakSample>& s) {
  // With fewer than four samples a quarter would be empty, and `lowest` below would read past the
  // end of the vector.
  if (s.size() < 4) return "too few samples (" + std::to_string(s.size()) + ") to judge; soak for at least 60 s";
  std::string why;
  // Rounded down: ten samples give q = 2, so samples 0-1 are set against 8-9 and the middle six
  // are not judged.
  size_t q = s.size() / 4;
  double first = Median(s, 0, q), last = Median(s, s.size() - q, s.size());
  // A first median of 0, as when statm could not be read, skips the memory check and the division
  // by it. From 40000 KiB, 41000 passes and 43000 is reported as 7.5%.
  if (first > 0 && last > first * 1.05) {
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "resident memory grew %.1f%% (median %.0f KiB in the first quarter, %.0f KiB in the last)",
                  (last / first - 1) * 100, first, last);
    why += buf;
  }
  // Handles and lists: the lowest count of the first quarter against the lowest of the last.
  auto lowest = [&](size_t from, size_t to, auto count) {
    // Needs a range that is not empty, which the size check above ensures.
    size_t m = count(s[from]);
    for (size_t i = from; i < to; ++i) m = std::min(m, count(s[i]));
    return m;
  };
  auto files = [](const SoakSample& x) { return static_cast<size_t>(x.openFiles); };
  size_t filesBefore = lowest(0, q, files), filesAfter = lowest(s.size() - q, s.size(), files);
  if (filesAfter > filesBefore)
    why += std::string(why.empty() ? "" : "; ") + "open files grew from " + std::to_string(filesBefore) + " to " +
           std::to_string(filesAfter);
  for (size_t l = 0; l < ListNames().size(); ++l) {
    auto list = [l](const SoakSample& x) { return x.lists[l]; };
    size_t before = lowest(0, q, list), after = lowest(s.size() - q, s.size(), list);
    // Counts have no tolerance: a floor rising from 2 to 3 handlers already fails the soak.
    if (after > before)
      why += std::string(why.empty() ? "" : "; ") + ListNames()[l] + " grew from " + std::to_string(before) + " to " +
             std::to_string(after) + " handlers";
  }
  return why;
}

std::string SoakMonitor::Table(const std::vector<SoakSample>& samples) {
  std::string out = "   second  resident KiB  files  games  levels";
  for (const std::string& n : ListNames()) out += "  " + n;
  out += "\n";
  for (const SoakSample& s : samples) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%9.0f %13ld %6d %6d %7d", s.second, s.residentKiB, s.openFiles, s.passes, s.levels);
    out += buf;
    for (size_t l = 0; l < s.lists.size(); ++l) {
      // Each column is as wide as its name in the header, so the counts line up under it.
      std::snprintf(buf, sizeof buf, "  %*zu", static_cast<int>(ListNames()[l].size()), s.lists[l]);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

}  // namespace bot
