// bot: plays the game headless from the main menu with a player's controls, level by level,
// and reports how each level went; --soak loops whole games and watches the process.
#include "bot_command.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "commands.h"
#include "tools/bot/game_run.h"
#include "tools/bot/report_pictures.h"
#include "tools/bot/report_writer.h"
#include "tools/bot/soak_monitor.h"

namespace strandfall {

namespace {

using Clock = std::chrono::steady_clock;

void PrintLogErrors(Session& session) {
  int shown = 0, errors = 0;
  for (const host::LogLine& line : session.log().Lines()) {
    if (line.level != host::LogLevel::Error) continue;
    if (++errors <= 5) std::fprintf(stderr, "  game log error: %s\n", line.text.c_str());
    ++shown;
  }
  if (errors > 5) std::fprintf(stderr, "  ... and %d more error lines in the game's log\n", errors - 5);
}

bool WriteReport(const BotRequest& request, const bot::RunReport& report) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(request.reportDir, ec);
  if (ec) {
    std::fprintf(stderr, "strandfall bot: cannot create the report folder %s: %s\n", request.reportDir.c_str(),
                 ec.message().c_str());
    return false;
  }
  std::string error;
  const std::string curve = "difficulty.png";
  bool ok = bot::DrawDifficultyCurve(report, (fs::path(request.reportDir) / curve).string(), error);
  for (const bot::LevelReport& level : report.levels)
    ok = ok &&
         bot::DrawLevelMap(level, (fs::path(request.reportDir) / bot::LevelPictureName(level.level)).string(), error);
  std::ofstream md(fs::path(request.reportDir) / "report.md");
  md << bot::ReportMarkdown(report, request.common.seed, curve);
  if (!md) error = "cannot write " + (fs::path(request.reportDir) / "report.md").string();
  if (!ok || !md) {
    std::fprintf(stderr, "strandfall bot: %s\n", error.c_str());
    return false;
  }
  return true;
}

// Only the levels asked for are reported; levels played on the way to them are not.
bot::RunReport AskedFor(const bot::RunReport& all, const bot::BotOptions& o) {
  bot::RunReport r = all;
  r.levels.clear();
  for (const bot::LevelReport& l : all.levels)
    if (l.level >= o.firstLevel && l.level <= o.lastLevel) r.levels.push_back(l);
  return r;
}

int RunOnce(const BotRequest& request, const bot::BotOptions& options) {
  Session session(request.common, DataFolder::Temporary, /*echoLog=*/false);
  if (!session.ok() || !StartScene(session, "0")) return 2;
  bot::GameRun run(session.engine(), options);
  bot::RunReport report = AskedFor(run.Play(), options);
  if (request.json)
    std::fputs(bot::ReportJson(report, request.common.seed).c_str(), stdout);
  else
    std::fputs(bot::ReportTable(report).c_str(), stdout);
  if (!report.passed) {
    std::fprintf(stderr, "strandfall bot: level %d not finished: %s\n",
                 report.levels.empty() ? options.firstLevel : report.levels.back().level, report.failure.c_str());
    PrintLogErrors(session);
  }
  bool written = request.reportDir.empty() || WriteReport(request, report);
  if (!request.reportDir.empty() && written && !request.json)
    std::printf("report: %s/report.md\n", request.reportDir.c_str());
  return report.passed && written ? 0 : 1;
}

int RunSoak(const BotRequest& request, bot::BotOptions options) {
  options.firstLevel = 0;
  options.lastLevel = 14;
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(request.soakSeconds));
  // The first ten seconds warm up (the first scenes load, caches fill); readings start then
  // and the first sample closes their first ten seconds.
  const auto firstReading = start + std::chrono::seconds(10);
  auto nextSample = start + std::chrono::seconds(20);
  bot::SoakSample window;
  bool haveWindow = false;
  std::vector<bot::SoakSample> samples;
  int passes = 0, levels = 0, unfinished = 0;
  std::string failure, lastUnfinished;

  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  // Each sample keeps the lowest readings of its ten seconds: a leak lifts the floor.
  auto read = [&](int finishedNow) {
    bot::SoakSample reading = bot::SoakMonitor::Take(seconds(), passes, levels + finishedNow);
    window = haveWindow ? bot::SoakMonitor::Lowest(window, reading) : reading;
    haveWindow = true;
  };
  while (Clock::now() < end) {
    // Each game starts from a fresh store, as a new player would.
    Session session(request.common, DataFolder::Temporary, /*echoLog=*/false);
    if (!session.ok() || !StartScene(session, "0")) return 2;
    bot::GameRun run(session.engine(), options);
    // The process is read as each game starts, its first scene loaded: the same point of every
    // game. Read while a game plays, memory is that of whichever of the fifteen levels is loaded
    // (here 33-40 MB from one reading to the next, a leak's 5% lost in it), and a
    // level-complete screen holds a reward handler while it shows.
    if (Clock::now() >= firstReading) read(0);
    bool going = true;
    while (going && Clock::now() < end) {
      if (Clock::now() >= nextSample) {
        // A window no game started in (a game longer than ten seconds) is read as it closes.
        if (!haveWindow) {
          int finishedNow = 0;
          for (const bot::LevelReport& l : run.report().levels) finishedNow += l.finished ? 1 : 0;
          read(finishedNow);
        }
        samples.push_back(window);
        haveWindow = false;
        nextSample += std::chrono::seconds(10);
      }
      going = run.Step();
    }
    if (going) {
      // The soak's end interrupted this game: its finished levels count too.
      for (const bot::LevelReport& l : run.report().levels) levels += l.finished ? 1 : 0;
    } else {
      // A level the bot cannot finish ends that game; the soak goes on with a fresh one, since
      // it watches the process, not the bot's skill (the games that stopped are reported).
      const bot::RunReport& r = run.report();
      ++passes;
      for (const bot::LevelReport& l : r.levels) levels += l.finished ? 1 : 0;
      if (!r.passed) {
        ++unfinished;
        lastUnfinished = "level " + std::to_string(r.levels.empty() ? 0 : r.levels.back().level) + ": " + r.failure;
      }
    }
  }
  if (haveWindow) samples.push_back(window);  // the last, shorter window
  std::printf("soak: %.0f s, %d games played, %d levels finished\n", seconds(), passes, levels);
  if (unfinished)
    std::printf("soak: %d games stopped at a level the bot could not finish (last: %s)\n", unfinished,
                lastUnfinished.c_str());
  std::fputs(bot::SoakMonitor::Table(samples).c_str(), stdout);
  if (failure.empty()) failure = bot::SoakMonitor::Verdict(samples);
  if (!failure.empty()) {
    std::printf("FAIL %s\n", failure.c_str());
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}

}  // namespace

int RunBot(const BotRequest& request) {
  bot::BotOptions options;
  std::string error;
  if (!bot::ParseLevelRange(request.levels, options, error)) {
    std::fprintf(stderr, "strandfall bot: %s\n", error.c_str());
    return 2;
  }
  options.levelTimeLimit = request.timeLimit;
  options.maxRetries = request.retries;
  if (request.soakSeconds > 0) return RunSoak(request, options);
  return RunOnce(request, options);
}

}  // namespace strandfall
