/*
 * Renders one run report as three kinds of text. Each public function walks the levels once in
 * order, appends to a string and returns it; saving or printing is left to the caller. Fixed
 * fields go through Format, and free text in the JSON also goes through JsonText. The report does
 * not carry the seed, so the JSON and Markdown functions take it as an argument. Markdown links
 * each map by LevelPictureName, so the pictures must be saved under those names for the links to
 * work.
 */
#include "report_writer.h"

#include <cstdarg>
#include <cstdio>

#include "tools/json_text.h"

namespace bot {

namespace {

// Declared apart from its body to carry the attribute, which lets the compiler check each call's
// arguments against its format string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* fmt, ...) {
  // One call yields at most 511 characters, so long output is put together from several calls.
  char buf[512];
  va_list args;
  va_start(args, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  return buf;
}

using strandfall_tools::JsonText;

// The column widths here mirror those in Row; change both together or the table no longer lines
// up.
const char* kHeader =
    "level scene       finished  game s  real s  health lost  shots  killed  seen  cash before  after  2x  deaths  "
    "retries";

// The widths are minimums: a scene name longer than 11 characters is kept whole and pushes the
// rest of its row to the right.
std::string Row(const LevelReport& r) {
  return Format("%5d %-11s %-8s %7.1f %7.2f %12.2f %6d %7d %5d %12d %6d %3s %7d %8d", r.level, r.scene.c_str(),
                r.finished ? "yes" : "NO", r.gameSeconds, r.realSeconds, r.healthLost, r.shotsFired, r.guardsKilled,
                r.timesSeen, r.cashBefore, r.cashAfter, r.doubledCash ? "yes" : "no", r.deaths, r.retries);
}

}  // namespace

// Pads to two digits so that names sort in level order up to 99: level 3 gives level_03.png and
// level 12 gives level_12.png, while 100 simply takes three digits.
std::string LevelPictureName(int level) { return Format("level_%02d.png", level); }

std::string ReportTable(const RunReport& report) {
  std::string out = std::string(kHeader) + "\n";
  for (const LevelReport& r : report.levels) {
    out += Row(r) + "\n";
    // The reason gets a line of its own below the row, because its length would upset the columns.
    if (!r.finished && !r.reason.empty())
      out += "      level " + std::to_string(r.level) + " not finished: " + r.reason + "\n";
    // Independent of `finished`: a level can count as finished and still carry this note.
    if (r.diedOnCompleteScreen)
      out += "      level " + std::to_string(r.level) + ": the player was killed under the level-complete screen\n";
  }
  out += Format("%s in %.2f s of wall time (%llu frames)\n", report.passed ? "PASS" : "FAIL", report.realSeconds,
                report.frames);
  if (!report.passed && !report.failure.empty()) out += "  " + report.failure + "\n";
  return out;
}

// Builds the JSON by hand, so every comma and bracket comes from the pieces below. Booleans are
// written as bare true or false, not as strings.
std::string ReportJson(const RunReport& report, unsigned long long seed) {
  std::string out = "{\n";
  out += Format("  \"passed\": %s,\n  \"seed\": %llu,\n  \"real_seconds\": %.3f,\n  \"frames\": %llu,\n",
                report.passed ? "true" : "false", seed, report.realSeconds, report.frames);
  out += "  \"failure\": " + JsonText(report.failure) + ",\n  \"levels\": [";
  for (size_t i = 0; i < report.levels.size(); ++i) {
    const LevelReport& r = report.levels[i];
    // The comma goes before every object except the first, which leaves none trailing after the
    // last.
    out += i ? ",\n    {" : "\n    {";
    // The format puts no quotes around scene and reason; JsonText has to supply them along with
    // the escaping. Its temporary strings live until this statement ends, so the c_str() pointers
    // stay valid during the call.
    out += Format("\"level\": %d, \"scene\": %s, \"finished\": %s, \"reason\": %s, ", r.level,
                  JsonText(r.scene).c_str(), r.finished ? "true" : "false", JsonText(r.reason).c_str());
    out += Format("\"game_seconds\": %.3f, \"real_seconds\": %.3f, \"health_lost\": %.4f, \"shots_fired\": %d, ",
                  r.gameSeconds, r.realSeconds, r.healthLost, r.shotsFired);
    out += Format("\"guards_killed\": %d, \"times_seen\": %d, \"cash_before\": %d, \"cash_after\": %d, ",
                  r.guardsKilled, r.timesSeen, r.cashBefore, r.cashAfter);
    out += Format(
        "\"doubled_cash\": %s, \"ads_closed\": %d, \"deaths\": %d, \"retries\": %d, \"died_on_complete_screen\": %s}",
        r.doubledCash ? "true" : "false", r.adsClosed, r.deaths, r.retries, r.diedOnCompleteScreen ? "true" : "false");
  }
  // With no levels the bracket closes directly, giving `[]`; otherwise it goes on a new line below
  // the last object.
  out += report.levels.empty() ? "]\n}\n" : "\n  ]\n}\n";
  return out;
}

// `curvePicture` is inserted as the link target unchanged, so it must be a path that works from
// where the Markdown is stored.
std::string ReportMarkdown(const RunReport& report, unsigned long long seed, const std::string& curvePicture) {
  std::string out = "# Autoplay report\n\n";
  out += Format("Seed %llu: %s in %.2f s of wall time (%llu frames).\n\n", seed,
                report.passed ? "every level asked for was finished" : "the bot did not finish", report.realSeconds,
                report.frames);
  if (!report.passed && !report.failure.empty()) out += "**Stopped:** " + report.failure + "\n\n";
  // The heading, the separator row and the row format below each have 14 columns and must change
  // together.
  out +=
      "| Level | Scene | Finished | Game s | Real s | Health lost | Shots | Guards killed | Times seen | Cash before | "
      "Cash after | Doubled | Deaths | Retries |\n";
  out += "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  // An unfinished level shows its reason inside the Finished cell, as in "no: " followed by the
  // text, where the terminal table uses a separate line.
  for (const LevelReport& r : report.levels)
    out += Format("| %d | %s | %s | %.1f | %.2f | %.2f | %d | %d | %d | %d | %d | %s | %d | %d |\n", r.level,
                  r.scene.c_str(), r.finished ? "yes" : ("no: " + r.reason).c_str(), r.gameSeconds, r.realSeconds,
                  r.healthLost, r.shotsFired, r.guardsKilled, r.timesSeen, r.cashBefore, r.cashAfter,
                  r.doubledCash ? "yes" : "no", r.deaths, r.retries);
  out += "\nHealth is in full bars (1 is the whole bar). Game seconds count every attempt at the level.\n\n";
  out += "## Difficulty over the levels\n\n![Game seconds and health lost per level](" + curvePicture + ")\n\n";
  out +=
      "## The levels from above\n\nThe player's route (blue, from the green spawn), guards' paths (red; a cross where "
      "one "
      "died), crawlers' paths (purple), walls and crates (grey), checkpoints (blue rings) and the goal (green "
      "beacon); a black cross marks a death.\n\n";
  // A second pass, so that all pictures follow the complete table. Every level gets a section,
  // finished or not.
  for (const LevelReport& r : report.levels)
    out += Format("### Level %d (%s)\n\n![Level %d](%s)\n\n", r.level, r.scene.c_str(), r.level,
                  LevelPictureName(r.level).c_str());
  return out;
}

}  // namespace bot
