// The strandfall command line, run as a separate process the way CI and designers run it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/cli_run.h"

namespace {

using strandfall_test::CliRun;
using strandfall_test::Source;
using strandfall_test::Strandfall;

// Runs the strandfall binary's scenario, validate, prefs and sim commands through Strandfall() and
// checks the exit status and the text it captured. The status carries the verdict: 0 for done, 1
// for a command that ran and failed, 2 for a refused prefs value, 105 for an option rejected while
// parsing. Searches are for exact pieces of the output, so rewording a message or shifting a
// fixture's lines means changing the strings here. The prefs test works in a data folder of its
// own, and its calls build on each other in order.
TEST(StrandfallCli, AScenarioThatFailsSaysWhichStepWhatItExpectedAndWhatItFound) {
  CliRun r = Strandfall("scenario " + Source("scenarios/fail_expectation.yaml"));
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("FAIL"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("fail_expectation.yaml:7:5: expect_active: Door is active"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("expected: Door inactive"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("found:    active"), std::string::npos) << r.out;

  CliRun j = Strandfall("scenario --json " + Source("scenarios/fail_expectation.yaml"));
  EXPECT_EQ(j.status, 1);
  EXPECT_NE(j.out.find("\"passed\": false"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"line\": 7"), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"step\": \"expect_active\""), std::string::npos) << j.out;
  EXPECT_NE(j.out.find("\"steps_run\": 2"), std::string::npos) << j.out;
}

TEST(StrandfallCli, PassingScenariosExitZero) {
  // Two files go into one run. A single PASS satisfies the search below, so it is the exit status
  // that has to speak for both.
  CliRun r = Strandfall("scenario " + Source("scenarios/runner_basics.yaml") + " " +
                        Source("scenarios/runner_logged_errors.yaml"));
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("PASS"), std::string::npos) << r.out;
}

TEST(StrandfallCli, ValidateReportsEveryErrorOfABrokenFixtureAndPassesTheShippedAssets) {
  CliRun bad = Strandfall("validate " + Source("fixtures/scene/broken"));
  EXPECT_EQ(bad.status, 1) << bad.out;
  // All of these come from one run, so validation has to carry on past its first error. The last
  // entry pins the total: a fifth reported error would fail the test even with the four messages
  // present.
  for (const char* want : {"Broken.yaml:4:13: Player: unknown key 'colour'",
                           "Broken.yaml:6:36: Player: Transform.localPosition: wrong value type",
                           "Broken.yaml:7:9: Player: unknown component type 'NoSuchBehaviour'",
                           "Broken.yaml:8:13: NoSuchPrefab: unresolved reference: prefab 'NoSuchPrefab'", "4 errors"})
    EXPECT_NE(bad.out.find(want), std::string::npos) << want << "\n" << bad.out;

  CliRun good = Strandfall("validate --assets " + std::string(STRANDFALL_TEST_DIR) + "/../assets");
  EXPECT_EQ(good.status, 0) << good.out;
}

TEST(StrandfallCli, PrefsRoundTripValuesInAGivenDataFolder) {
  // The process id keeps concurrent runs apart, and clearing the folder first stops keys left by
  // an earlier process with the same id from showing up in the list.
  auto dir = std::filesystem::temp_directory_path() / ("strandfall-cli-prefs-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::string data = " --data-dir " + dir.string();
  EXPECT_EQ(Strandfall("prefs set Currency 1250" + data).status, 0);
  // A negative value must be read as the value to store, although it starts with a dash like an
  // option.
  EXPECT_EQ(Strandfall("prefs set LevelUnlocked -3" + data).status, 0);
  CliRun get = Strandfall("prefs get Currency" + data);
  EXPECT_EQ(get.status, 0);
  EXPECT_NE(get.out.find("1250"), std::string::npos) << get.out;
  // 99999999999 does not fit a 32-bit integer, whose maximum is 2147483647. The list below still
  // shows 1250, so a refused set leaves the stored value alone.
  CliRun bad = Strandfall("prefs set Currency 99999999999" + data);
  EXPECT_EQ(bad.status, 2) << bad.out;
  CliRun list = Strandfall("prefs list" + data);
  EXPECT_NE(list.out.find("Currency=1250\nLevelUnlocked=-3\n"), std::string::npos) << list.out;
  EXPECT_EQ(Strandfall("prefs delete Currency" + data).status, 0);
  EXPECT_NE(Strandfall("prefs delete Currency" + data).status, 0);  // nothing to delete
  EXPECT_EQ(Strandfall("prefs reset" + data).status, 0);
  // Only Currency was deleted, so LevelUnlocked was still stored until the reset removed it.
  EXPECT_EQ(Strandfall("prefs list" + data).out.find("LevelUnlocked"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(StrandfallCli, ANumberOutOfRangeSaysWhatIsWantedNotTheRangeOfADouble) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {{"--dt -1 sim 0 --frames 1", "--dt: '-1' must be a positive number"},
               {"--dt abc sim 0 --frames 1", "--dt: 'abc' must be a positive number"},
               {"sim 0 --frames -2", "--frames: '-2' must be 1 or more (the first frame loads the scene)"},
               // Loading the scene is a frame: sim cannot run none.
               {"sim 0 --frames 0", "--frames: '0' must be 1 or more (the first frame loads the scene)"},
               {"play --frames -1", "--frames: '-1' must be zero or a positive number"}};
  // The limits differ by command: sim refuses 0 frames, while play's message allows zero. The last
  // check keeps the parser's stock range wording out of the output.
  for (const auto& c : cases) {
    CliRun r = Strandfall(c.args);
    EXPECT_EQ(r.status, 105) << c.args << "\n" << r.out;  // CLI11's validation error
    EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args << "\n" << r.out;
    EXPECT_EQ(r.out.find("not in range"), std::string::npos) << c.args << "\n" << r.out;
  }
}

TEST(StrandfallCli, SimRunsAScenePrintsItsLogAndFailsOnAMissingOne) {
  std::string assets = " --assets " + Source("fixtures/scene/scenario_assets");
  // An unknown component is logged but does not stop the run: all 30 frames pass and the status is
  // 0, whereas validate exits 1 for the same kind of error.
  CliRun ok = Strandfall("sim Flawed --frames 30" + assets);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("unknown component type 'Nope'"), std::string::npos) << ok.out;
  EXPECT_NE(ok.out.find("ran 30 frames"), std::string::npos) << ok.out;
  CliRun missing = Strandfall("sim Nowhere" + assets);
  EXPECT_NE(missing.status, 0);
  EXPECT_NE(missing.out.find("not in the build"), std::string::npos) << missing.out;
  CliRun help = Strandfall("sim --help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--frames"), std::string::npos);
  CliRun top = Strandfall("--help");
  EXPECT_EQ(top.status, 0);
  EXPECT_NE(top.out.find("Exit codes: 0 done; 1 the command ran and failed"), std::string::npos) << top.out;
}

}  // namespace
