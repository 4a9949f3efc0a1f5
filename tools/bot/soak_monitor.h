#pragma once
// SoakMonitor: the process' health over a long run. Each sample holds the resident memory, the
// open file handles and the sizes of the game's class-wide handler lists (the ad manager's
// reward events, the player's spawn and death events), which must not grow while the game
// loops. The soak reads them as each game starts; each sample holds the lowest readings of its
// ten seconds (a leak lifts the floor). Verdict: memory may not grow by more than 5% from the
// first quarter of the samples to the last (medians); no list or handle count may be higher in
// the last quarter than its lowest in the first.
#include <string>
#include <vector>

namespace bot {

struct SoakSample {
  double second = 0;  // wall-clock seconds since the soak began
  long residentKiB = 0;
  int openFiles = 0;
  int passes = 0;             // whole games finished so far
  int levels = 0;             // levels finished so far
  std::vector<size_t> lists;  // parallel to SoakMonitor::ListNames()
};

class SoakMonitor {
 public:
  static const std::vector<std::string>& ListNames();
  static long ResidentKiB();
  // Reads the current process.
  static SoakSample Take(double second, int passes, int levels);
  // The later reading's time and progress with the lower of each count.
  static SoakSample Lowest(const SoakSample& earlier, const SoakSample& later);
  // Empty when the samples pass; otherwise what grew.
  static std::string Verdict(const std::vector<SoakSample>& samples);
  static std::string Table(const std::vector<SoakSample>& samples);
};

}  // namespace bot
