#include "soak_monitor.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "game/ads/ads_manager.h"
#include "game/player/player_controls.h"

namespace bot {

namespace {

long ResidentKiB() {
  long pages = 0, resident = 0;
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
  std::fclose(f);
  return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

int OpenFiles() {
  DIR* d = ::opendir("/proc/self/fd");
  if (!d) return 0;
  int n = 0;
  while (dirent* e = ::readdir(d))
    if (e->d_name[0] != '.') ++n;
  ::closedir(d);
  return n - 1;  // the directory being read
}

double Mean(const std::vector<SoakSample>& s, size_t from, size_t to) {
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(s[i].residentKiB);
  return to > from ? sum / static_cast<double>(to - from) : 0;
}

}  // namespace

const std::vector<std::string>& SoakMonitor::ListNames() {
  static const std::vector<std::string> names = {"RewardLife",    "RewardDoubleCash", "RewardCoins",
                                                 "RewardUnlock",  "RandomReward",     "OnPlayerSpawned",
                                                 "OnPlayerDied"};
  return names;
}

SoakSample SoakMonitor::Take(double second, int passes, int levels) {
  SoakSample s;
  s.second = second;
  s.residentKiB = ResidentKiB();
  s.openFiles = OpenFiles();
  s.passes = passes;
  s.levels = levels;
  s.lists = {AdsManager::RewardLife.count(),   AdsManager::RewardDoubleCash.count(),
             AdsManager::RewardCoins.count(),  AdsManager::RewardUnlock.count(),
             AdsManager::RandomReward.count(), PlayerControls::OnPlayerSpawned.count(),
             PlayerControls::OnPlayerDied.count()};
  return s;
}

std::string SoakMonitor::Verdict(const std::vector<SoakSample>& s) {
  if (s.size() < 4) return "too few samples (" + std::to_string(s.size()) + ") to judge; soak for at least 40 s";
  std::string why;
  size_t q = s.size() / 4;
  double first = Mean(s, 0, q), last = Mean(s, s.size() - q, s.size());
  if (first > 0 && last > first * 1.05) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "resident memory grew %.1f%% (%.0f KiB in the first quarter, %.0f KiB in the last)",
                  (last / first - 1) * 100, first, last);
    why += buf;
  }
  // Handles and lists: compared at the same point of the loop (the samples are taken at
  // whatever screen the game is on, so the maximum over the first half stands for the start).
  size_t half = s.size() / 2;
  int filesBefore = 0;
  for (size_t i = 0; i < half; ++i) filesBefore = std::max(filesBefore, s[i].openFiles);
  if (s.back().openFiles > filesBefore)
    why += std::string(why.empty() ? "" : "; ") + "open files grew from " + std::to_string(filesBefore) + " to " +
           std::to_string(s.back().openFiles);
  for (size_t l = 0; l < ListNames().size(); ++l) {
    size_t before = 0;
    for (size_t i = 0; i < half; ++i) before = std::max(before, s[i].lists[l]);
    if (s.back().lists[l] > before)
      why += std::string(why.empty() ? "" : "; ") + ListNames()[l] + " grew from " + std::to_string(before) + " to " +
             std::to_string(s.back().lists[l]) + " handlers";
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
      std::snprintf(buf, sizeof buf, "  %*zu", static_cast<int>(ListNames()[l].size()), s.lists[l]);
      out += buf;
    }
    out += "\n";
  }
  return out;
}

}  // namespace bot
