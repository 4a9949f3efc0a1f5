// The autoplay bot, run as `strandfall bot` the way designers and CI run it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/cli_run.h"

namespace {

using strandfall_test::CliRun;
using strandfall_test::Strandfall;

namespace fs = std::filesystem;

// A scratch folder removed at the end of the test.
struct TempDir {
  fs::path path;
  TempDir() {
    std::string templ = (fs::temp_directory_path() / "strandfall-bot-test-XXXXXX").string();
    path = ::mkdtemp(templ.data());
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The shipped assets with some scenes replaced by fixtures (links, nothing copied).
void AssetsWithScenes(const fs::path& dir, const fs::path& fixtureScenes) {
  const fs::path shipped = fs::path(STRANDFALL_TEST_DIR) / ".." / "assets";
  for (const auto& entry : fs::directory_iterator(shipped))
    if (entry.path().filename() != "scenes")
      fs::create_symlink(fs::canonical(entry.path()), dir / entry.path().filename());
  fs::create_directory(dir / "scenes");
  for (const auto& scene : fs::directory_iterator(shipped / "scenes")) {
    fs::path replacement = fixtureScenes / scene.path().filename();
    fs::create_symlink(fs::canonical(fs::exists(replacement) ? replacement : scene.path()),
                       dir / "scenes" / scene.path().filename());
  }
}

TEST(BotCli, StopsWithTheReasonAndWhereWhenTheGoalCannotBeReached) {
  TempDir assets;
  AssetsWithScenes(assets.path, fs::path(STRANDFALL_TEST_DIR) / "fixtures/bot/unreachable_goal/scenes");
  CliRun r = Strandfall("bot --levels 0 --assets " + assets.path.string());
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("level 0 not finished: no route to the goal at -12.0, 0.0, 39.0"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("FAIL"), std::string::npos) << r.out;

  CliRun j = Strandfall("bot --levels 0 --json --assets " + assets.path.string());
  EXPECT_EQ(j.status, 1) << j.out;
  EXPECT_NE(j.out.find("\"passed\": false"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"finished\": false, \"reason\": \"no route to the goal"), std::string::npos) << j.out;
}

TEST(BotCli, AStoreFurtherOnThanTheLevelsAskedForIsReportedNotPassed) {
  TempDir data;
  ASSERT_EQ(Strandfall("bot --levels 0 --data-dir " + data.path.string()).status, 0);
  CliRun again = Strandfall("bot --levels 0 --data-dir " + data.path.string());
  EXPECT_EQ(again.status, 1) << again.out;
  EXPECT_NE(again.out.find("the stored progress is at level 1, past the first level asked for (0)"), std::string::npos)
      << again.out;
  // Further on, the same store plays the level it holds.
  CliRun next = Strandfall("bot --levels 1 --data-dir " + data.path.string());
  EXPECT_EQ(next.status, 0) << next.out;
  EXPECT_NE(next.out.find("    1 Gameplay_1  yes"), std::string::npos) << next.out;
}

TEST(BotCli, RejectsLevelRangesOutsideTheGame) {
  for (const char* bad : {"15", "3-2", "0-15", "a-b", "-1"}) {
    CliRun r = Strandfall(std::string("bot --levels ") + bad);
    EXPECT_EQ(r.status, 2) << bad << ": " << r.out;
    EXPECT_NE(r.out.find("is not a range of level numbers"), std::string::npos) << bad << ": " << r.out;
  }
}

// The CI run: all fifteen levels from a fresh store through the real screens, on the virtual
// clock at its default 60 frames a second (the gun fires once a frame, so at 30 a player has
// half the fire), with the report folder written. Retries beyond the default leave room for
// the last levels' crawlers, which decide most deaths there.
constexpr int kLevels = 15;

TEST(BotCli, FinishesTheLevelsFromAFreshStoreAndWritesItsReport) {
  TempDir report;
  CliRun r = Strandfall("bot --levels 0-" + std::to_string(kLevels - 1) + " --seed 1 --retries 6 --json --report " +
                        report.path.string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"passed\": true"), std::string::npos) << r.out;
  EXPECT_EQ(Count(r.out, "\"finished\": true"), static_cast<size_t>(kLevels)) << r.out;
  for (int level = 0; level < kLevels; ++level)
    EXPECT_NE(r.out.find("{\"level\": " + std::to_string(level) + ","), std::string::npos) << level;
  // Every level pays: cash only grows from level to level.
  std::istringstream lines(r.out);
  std::string line;
  int levels = 0;
  while (std::getline(lines, line)) {
    size_t b = line.find("\"cash_before\": "), a = line.find("\"cash_after\": ");
    if (b == std::string::npos || a == std::string::npos) continue;
    ++levels;
    EXPECT_GT(std::stoi(line.substr(a + 14)), std::stoi(line.substr(b + 15))) << line;
  }
  EXPECT_EQ(levels, kLevels);
  EXPECT_TRUE(fs::exists(report.path / "report.md"));
  EXPECT_GT(fs::file_size(report.path / "difficulty.png"), 1000u);
  for (int level = 0; level < kLevels; ++level) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.png", level);
    EXPECT_GT(fs::file_size(report.path / name), 1000u) << name;
  }
  std::ifstream md(report.path / "report.md");
  std::string text((std::istreambuf_iterator<char>(md)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("![Game seconds and health lost per level](difficulty.png)"), std::string::npos);
  EXPECT_NE(text.find("(level_" + std::to_string(kLevels - 1) + ".png)"), std::string::npos);
}

}  // namespace
