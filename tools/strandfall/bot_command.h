#pragma once
// `strandfall bot`: what the command line asks of the autoplay bot.
#include <string>

#include "session.h"

namespace strandfall {

struct BotRequest {
  CommonOptions common;
  std::string levels = "0-14";
  bool json = false;
  std::string reportDir;   // empty: no report folder
  double soakSeconds = 0;  // > 0: loop whole games for this many wall-clock seconds
  double timeLimit = 300;  // game seconds per level
  int retries = 3;         // restarts after deaths before a level fails
};

int RunBot(const BotRequest& request);

}  // namespace strandfall
