#pragma once
// The report's pictures, drawn with cairo: the difficulty curve over the levels and one
// top-down map per level. Each returns false with `error` when the PNG cannot be written.
#include <string>

#include "level_report.h"

namespace bot {

bool DrawDifficultyCurve(const RunReport& report, const std::string& pngPath, std::string& error);
bool DrawLevelMap(const LevelReport& level, const std::string& pngPath, std::string& error);

}  // namespace bot
