#pragma once
// The bot's report as text: a table for the terminal, one JSON object, and report.md.
#include <string>

#include "level_report.h"

namespace bot {

std::string ReportTable(const RunReport& report);
std::string ReportJson(const RunReport& report, unsigned long long seed);
// report.md: the table, the failure if any, and the pictures it links to.
std::string ReportMarkdown(const RunReport& report, unsigned long long seed, const std::string& curvePicture);
// File name of a level's top-down picture inside the report folder.
std::string LevelPictureName(int level);

}  // namespace bot
