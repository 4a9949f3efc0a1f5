/*
 * Turns the text of a level range into a first and last level, changing the options only once both
 * ends are valid.
 */
#include "bot_options.h"

#include <cstdlib>

namespace bot {

namespace {
bool Level(const std::string& s, int& out) {
  // Two digits at most, so atoi cannot overflow.
  if (s.empty() || s.size() > 2 || s.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::atoi(s.c_str());
  return out >= 0 && out <= 14;
}
}  // namespace

bool ParseLevelRange(const std::string& text, BotOptions& options, std::string& error) {
  size_t dash = text.find('-');
  int a = 0, b = 0;
  // A lone 3 fills both ends; 1-2-3 splits at the first dash and fails on 2-3.
  bool ok = dash == std::string::npos ? Level(text, a) && Level(text, b)
                                      : Level(text.substr(0, dash), a) && Level(text.substr(dash + 1), b);
  if (!ok || a > b) {
    error =
        "--levels '" + text + "' is not a range of level numbers like 0-14 or 3 (levels are 0 to 14, first <= last)";
    return false;
  }
  options.firstLevel = a;
  options.lastLevel = b;
  return true;
}

}  // namespace bot
