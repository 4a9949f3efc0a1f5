#pragma once
// What one `strandfall bot` run is asked to do.
#include <string>

namespace bot {

struct BotOptions {
  int firstLevel = 0;  // level numbers as stored in "LevelUnlocked" (0 to 14)
  int lastLevel = 14;
  double levelTimeLimit = 300.0;     // game seconds per level, all attempts together
  int maxRetries = 3;                // restarts after a death before the level counts as failed
  double stuckSeconds = 20.0;        // game seconds without progress before the bot gives up
  double unreachableSeconds = 10.0;  // game seconds with no route to the objective before it gives up
  bool takeDoubleCash = true;        // press the level-complete screen's rewarded double-cash offer
};

// Parses "A-B" or "A" into the option's levels; false (with why) when it is not a range in 0..14.
bool ParseLevelRange(const std::string& text, BotOptions& options, std::string& error);

}  // namespace bot
