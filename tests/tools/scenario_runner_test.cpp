// The scenario runner, driven through `strandfall scenario` on small scenario files: every kind
// of expectation fails with what and where, bad numbers and paths are refused with their place,
// timeouts name the step, seeds run fresh, files run together as they run alone, and every
// example in docs/scenarios.md runs as written.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"

namespace {

using strandfall_test::CliRun;
using strandfall_test::Source;
using strandfall_test::Strandfall;

namespace fs = std::filesystem;

// A folder of scenario files written by one test, removed after it.
class ScenarioFiles : public ::testing::Test {
 protected:
  // The process id and the test's name keep tests that run at the same time apart. Process ids
  // come round again, so a folder left by a run that ended early is cleared first.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("strandfall-scenario-test-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Write(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    // The unnamed stream closes at the end of this statement, so the text is written out before
    // the runner opens the file.
    std::ofstream(p) << text;
    return p.string();
  }
  fs::path dir_;
};

// One scenario file and the messages its run must print. The name becomes the file's name and so
// comes back in the messages. The test of bad numbers and paths puts the whole file in `steps`,
// header included.
struct FailCase {
  const char* name;
  const char* steps;                // the file's steps, after a header naming no assets
  // Looked for one by one, so a case can leave a part open: `material` wants the text up to
  // `_Cutoff is ` and then `expected at least 2`, whatever the value between them.
  std::vector<const char*> wanted;  // in the output
};

// One failing file per kind of expectation; the message says where, what was wanted, what was found.
TEST_F(ScenarioFiles, EveryKindOfExpectationFailsWithWhatAndWhere) {
  const std::vector<FailCase> cases = {
      {"time_scale",
       "  - load: MainMenu\n  - set_time_scale: 0.5\n  - expect_time_scale: {min: 0.9, max: 1.1}\n",
       {"time_scale.yaml:4:5: expect_time_scale: the time scale is 0.5, expected between 0.9 and 1.1"}},
      {"audio_playing",
       "  - load: MainMenu\n  - expect_audio: {object: BGMusic, playing: click}\n",
       {"audio_playing.yaml:3:5: expect_audio: BGMusic plays music, expected click", "found:    music"}},
      {"audio_one_shots",
       "  - load: MainMenu\n  - expect_audio: {object: BGMusic, one_shots: {click: 1}}\n",
       {"audio_one_shots.yaml:3:5: expect_audio: BGMusic one-shots of click sounding is 0, expected 1"}},
      {"audio_listener",
       "  - load: MainMenu\n  - expect_audio: {volume: 0.5}\n",
       {"audio_listener.yaml:3:5: expect_audio: the master volume is 1, expected 0.5"}},
      {"animator_state",
       "  - set_pref: {LevelUnlocked: 0}\n  - load: Gameplay_1\n  - expect_animator: {object: P1, state: Run}\n",
       {"animator_state.yaml:4:5: expect_animator: P1 state is Idle, expected Run"}},
      {"animator_parameter",
       "  - set_pref: {LevelUnlocked: 0}\n  - load: Gameplay_1\n  - expect_animator: {object: P1, parameter: Speedy, "
       "value: 1}\n",
       {"animator_parameter.yaml:4:46: expect_animator: the controller of 'P1' has no parameter 'Speedy' (parameters: "
        "Speed"}},
      {"material",
       "  - load: ShaderShowcase\n  - expect_material: {object: Pages/Ember, property: _Cutoff, value: {min: 2}}\n",
       {"material.yaml:3:5: expect_material: Pages/Ember material showcase_Ember _Cutoff is ", "expected at least 2"}},
      {"material_offset",
       "  - load: ShaderShowcase\n  - expect_material: {object: Pages/Ember, property: _NoiseTex.offset.y, value: "
       "0.5}\n",
       {"material_offset.yaml:3:5: expect_material: Pages/Ember material showcase_Ember _NoiseTex.offset.y is 0, "
        "expected 0.5"}},
      {"render_settings",
       "  - load: ShaderShowcase\n  - expect_render_settings: {fog: true}\n",
       {"render_settings.yaml:3:5: expect_render_settings: the render settings' fog is false, expected true"}},
      {"ad_overlay",
       "  - load: MainMenu\n  - expect_ad: {kind: rewarded, network: mobile, shown: true}\n",
       {"ad_overlay.yaml:3:5: expect_ad: no rewarded ad of the mobile network on screen: no full-screen ad on screen"}},
      {"ad_banner",
       "  - load: MainMenu\n  - expect_ad: {kind: banner, count: {min: 1}}\n",
       {"ad_banner.yaml:3:5: expect_ad: the banners on screen is 0, expected at least 1"}},
      {"count",
       "  - load: MainMenu\n  - expect_count: {name: BGMusic, count: 2}\n",
       {"count.yaml:3:5: expect_count: 1 active objects named BGMusic, expected 2"}},
      {"absent_object",
       "  - load: MainMenu\n  - expect_absent: BGMusic\n",
       {"absent_object.yaml:3:5: expect_absent: BGMusic is there (active)"}},
      {"absent_component",
       "  - load: MainMenu\n  - expect_absent: {object: BGMusic, component: AudioSource}\n",
       {"absent_component.yaml:3:5: expect_absent: BGMusic has a component AudioSource"}},
      {"absent_typo",
       "  - load: MainMenu\n  - expect_absent: {object: BGMusicc, component: Animator}\n",
       {"absent_typo.yaml:3:5: expect_absent: no object 'BGMusicc'"}},
      {"field_range",
       "  - load: MainMenu\n  - expect_field: {object: BGMusic, component: AudioSource, field: volume, value: {max: "
       "0.5}}\n",
       {"field_range.yaml:3:5: expect_field: BGMusic AudioSource.volume is 0.7, expected at most 0.5"}},
      {"vector_component",
       "  - set_pref: {LevelUnlocked: 0}\n  - load: Gameplay_1\n"
       "  - expect_field: {object: P1, component: Transform, field: position.y, value: 5}\n",
       {"vector_component.yaml:4:5: expect_field: P1 Transform.position.y is 1, expected 5"}},
      {"text_regex",
       "  - load: MainMenu\n  - expect_text: {object: Canvas/TopBar/Cash, text: {regex: \"^[a-z]+$\"}}\n",
       {"text_regex.yaml:3:5: expect_text: the label Canvas/TopBar/Cash reads \"0\", expected matching /^[a-z]+$/"}},
      {"log_regex",
       "  - load: MainMenu\n  - expect_log: {regex: \"^Nothing like this$\"}\n",
       {"log_regex.yaml:3:5: expect_log: no log line matching /^Nothing like this$/"}},
      {"log_order",
       "  - load: MainMenu\n  - real_seconds: 1\n"
       "  - expect_log_order: [\"Requesting for rewarded\", \"Requesting new interstital\"]\n",
       {"log_order.yaml:4:5: expect_log_order: no log line with \"Requesting new interstital\" after the log line with "
        "\"Requesting for rewarded\"",
        "there is one before it"}},
      {"in_repeat",
       "  - load: MainMenu\n  - repeat:\n      times: 3\n      as: n\n      steps:\n"
       "        - expect_count: {name: BGMusic, count: {max: \"${1 - n}\"}}\n",
       {"in_repeat.yaml:7:11: expect_count: 1 active objects named BGMusic, expected at most 0 (repeat pass 2 of 3)"}},
  };
  // In `in_repeat` one BGMusic is active and the limit is 1 - n. n counts from 0, so the first
  // pass allows 1 and holds; the second allows 1 - 1 = 0 and fails, and the message, counting from
  // 1, calls it pass 2 of 3.
  std::string files;
  for (const FailCase& c : cases)
    files += " " + Write(std::string(c.name) + ".yaml", "steps:\n" + std::string(c.steps));
  // One process runs all the files, so a failing file must not keep the later ones from running.
  CliRun r = Strandfall("scenario" + files);
  EXPECT_EQ(r.status, 1);
  for (const FailCase& c : cases) {
    std::string file = (dir_ / (std::string(c.name) + ".yaml")).string();
    EXPECT_NE(r.out.find("FAIL " + file), std::string::npos) << c.name << "\n" << r.out;
    for (const char* want : c.wanted)
      EXPECT_NE(r.out.find(want), std::string::npos) << c.name << ": " << want << "\n" << r.out;
  }
  // Status 1 does not tell how many files failed; a PASS line would give away a case that got
  // through.
  EXPECT_EQ(r.out.find("PASS"), std::string::npos) << r.out;
}

// Numbers that would never end or mean nothing, and paths outside the game's files, are refused
// with the line and column of the value.
TEST_F(ScenarioFiles, BadNumbersVariablesAndPathsAreClearErrorsAtTheirPlace) {
  // These are whole files, so positions count from their own first line: in `inf` the value
  // follows 4 characters of indent and dash, the 13 of `real_seconds:` and a blank, which puts it
  // at 2:19. The written form matters as well as the value: `1e9` is refused for frames although
  // it is a whole number.
  const std::vector<FailCase> cases = {
      {"inf",
       "steps:\n  - real_seconds: inf\n",
       {"inf.yaml:2:19: real_seconds: real_seconds is a finite number, not 'inf'"}},
      {"nan",
       "steps:\n  - game_seconds: nan\n",
       {"nan.yaml:2:19: game_seconds: game_seconds is a finite number, not 'nan'"}},
      {"long",
       "steps:\n  - game_seconds: 100000\n",
       {"long.yaml:2:19: game_seconds: game_seconds is 100000, outside [0, 86400]"}},
      {"tiny_dt", "dt: 1e-300\nsteps:\n  - frames: 1\n", {"tiny_dt.yaml:1:5: dt is 1e-300, outside [0.0001, 1]"}},
      {"nan_dt", "dt: nan\nsteps:\n  - frames: 1\n", {"nan_dt.yaml:1:5: dt is a finite number, not 'nan'"}},
      {"frames", "steps:\n  - frames: 1e9\n", {"frames.yaml:2:13: frames: frames is a whole number, not '1e9'"}},
      {"tolerance",
       "steps:\n  - load: MainMenu\n  - expect_field: {object: BGMusic, component: AudioSource, field: volume, "
       "value: 0.7, tolerance: nan}\n",
       {"tolerance.yaml:3:99: expect_field: tolerance is a finite number, not 'nan'"}},
      {"passwd",
       "steps:\n  - load: {file: /etc/passwd}\n",
       {"passwd.yaml:2:18: load: load: '/etc/passwd' is outside the assets folder"}},
      {"climb",
       "steps:\n  - load: {file: ../../../../../../../../etc/hostname}\n",
       {"climb.yaml:2:18: load: load: '../../../../../../../../etc/hostname' is outside the assets folder"}},
      {"variable",
       "steps:\n  - frames: \"${levl}\"\n",
       {"variable.yaml:2:13: frames: ${levl}: unknown variable 'levl' (variables: seed)"}},
      {"repeats",
       "steps:\n  - repeat: {times: 1000001, steps: []}\n",
       {"repeats.yaml:2:21: repeat: times is 1000001, outside [0, 100000]"}},
      {"seeds", "seeds: 5-1\nsteps: []\n", {"seeds.yaml:1:8: seeds 5-1 runs backwards"}},
  };
  std::string files;
  for (const FailCase& c : cases) files += " " + Write(std::string(c.name) + ".yaml", c.steps);
  // Files refused for their header, like `nan_dt`, must not stop the run either: `frames` comes
  // after it and still has to give its message.
  CliRun r = Strandfall("scenario" + files);
  EXPECT_EQ(r.status, 1);
  for (const FailCase& c : cases)
    for (const char* want : c.wanted)
      EXPECT_NE(r.out.find(want), std::string::npos) << c.name << ": " << want << "\n" << r.out;
  EXPECT_EQ(r.out.find("PASS"), std::string::npos) << r.out;

  // A scene file beside the scenario loads.
  fs::copy_file(Source("fixtures/scene/scenario_assets/scenes/Start.yaml"), dir_ / "Start.yaml");
  std::string assets = Source("fixtures/scene/scenario_assets");
  // The copy lies beside the scenario and not under the assets folder, so the refusal of outside
  // paths above must make an exception for the scenario's own folder.
  CliRun ok = Strandfall(
      "scenario " +
      Write("beside.yaml", "assets: " + assets + "\nsteps:\n  - load: {file: Start.yaml}\n  - expect_scene: Start\n"));
  EXPECT_EQ(ok.status, 0) << ok.out;
}

// A step that cannot finish in its time fails with its line; so does a file over its timeout.
TEST_F(ScenarioFiles, TimeoutsFailTheStepThatRanOutNamingIt) {
  std::string assets = "assets: " + Source("fixtures/scene/scenario_assets") + "\n";
  CliRun step = Strandfall("scenario " + Write("step.yaml", assets + "dt: 0.0001\nsteps:\n  - load: Start\n"
                                                                     "  - {real_seconds: 86400, timeout: 0.3}\n"
                                                                     "  - frames: 1\n"));
  EXPECT_EQ(step.status, 1);
  EXPECT_NE(step.out.find(
                "step.yaml:5:5: real_seconds: timed out: the step's timeout of 0.3 s passed before the step finished"),
            std::string::npos)
      << step.out;
  EXPECT_NE(step.out.find("expected: done within 0.3 s"), std::string::npos) << step.out;

  // The limit now stands at the top of the file and the step has none of its own. The message
  // still names the step that was running, but blames the file's timeout, so the two limits can be
  // told apart.
  CliRun file =
      Strandfall("scenario " + Write("file.yaml", assets + "timeout: 0.3\ndt: 0.0001\nsteps:\n  - load: Start\n"
                                                           "  - game_seconds: 86400\n"));
  EXPECT_EQ(file.status, 1);
  EXPECT_NE(file.out.find("file.yaml:6:5: game_seconds: timed out: the file's timeout of 0.3 s passed"),
            std::string::npos)
      << file.out;

  // A repeat's timeout holds for every step inside it; the failure names the inner step and pass.
  CliRun repeat = Strandfall("scenario " + Write("repeat.yaml", assets + "steps:\n  - load: Start\n"
                                                                         "  - repeat:\n      times: 100000\n"
                                                                         "      steps:\n        - frames: 1000\n"
                                                                         "    timeout: 0.3\n"));
  EXPECT_EQ(repeat.status, 1);
  EXPECT_NE(repeat.out.find("repeat.yaml:7:11: frames: timed out: the step's timeout of 0.3 s passed before the step "
                            "finished (repeat pass "),
            std::string::npos)
      << repeat.out;

  // Paused game time never reaches its goal: the step fails instead of passing silently, and soon:
  // game time held for ten minutes of real time ends it (the fuzzer found this running ten million
  // frames first).
  CliRun paused =
      Strandfall("scenario " + Write("paused.yaml", assets + "steps:\n  - load: Start\n  - set_time_scale: 0\n"
                                                             "  - game_seconds: 1\n"));
  // The file sets no timeout, so the step has to end by itself and give the standing clock as its
  // reason.
  EXPECT_EQ(paused.status, 1);
  EXPECT_NE(paused.out.find("paused.yaml:5:5: game_seconds: game time stood still"), std::string::npos) << paused.out;
}

TEST_F(ScenarioFiles, SeedsRunEachFreshAndPrintWritesValuesIntoTheOutput) {
  CliRun r = Strandfall("scenario --json " + Source("scenarios/runner_seeds.yaml"));
  EXPECT_EQ(r.status, 0) << r.out;
  // The command line names no seed, so these come from the scenario file. Each seed gives a result
  // of its own, with the seed added to the name.
  for (const char* want : {"\"seed\": 1", "\"seed\": 2", "\"seed\": 3", "\"name\": \"Runner seeds (seed 3)\""})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;

  CliRun print = Strandfall("scenario " + Write("print.yaml",
                                                "steps:\n  - load: MainMenu\n"
                                                "  - print: {object: BGMusic, component: AudioSource, field: volume}\n"
                                                "  - print: BGMusic\n"));
  EXPECT_EQ(print.status, 0) << print.out;
  // Naming a field prints its value; naming just the object prints whether it is active and its
  // components.
  EXPECT_NE(print.out.find("print.yaml:3:5: BGMusic AudioSource.volume = 0.7"), std::string::npos) << print.out;
  EXPECT_NE(print.out.find("print.yaml:4:5: BGMusic (active): Transform, AudioSource"), std::string::npos) << print.out;
}

// Each file's verdict, PASS or FAIL, from an output of the runner.
std::map<std::string, std::string> Verdicts(const std::string& out) {
  // The key is the text from column 5 to the next blank, so `PASS /a/b.yaml ...` gives /a/b.yaml.
  // Verdicts are appended, not replaced: a file with two passing lines holds `PASSPASS`, and a
  // change in their number or order shows up in a comparison. A word counts only at the start of a
  // line.
  std::map<std::string, std::string> v;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);)
    for (const char* word : {"PASS ", "FAIL "})
      if (line.rfind(word, 0) == 0) v[line.substr(5, line.find(' ', 5) - 5)] += std::string(word, 4);
  return v;
}

TEST(ScenarioRunner, AllScenarioFilesTogetherGiveTheResultsTheyGiveOneByOne) {
  std::vector<std::string> files;
  for (const auto& e : fs::directory_iterator(Source("scenarios")))
    if (e.path().extension() == ".yaml") files.push_back(e.path().string());
  // Directory order is unspecified; sorting gives the joint run the same order each time.
  std::sort(files.begin(), files.end());
  std::string all;
  // The leading blanks let one string serve both runs: as arguments of a single process, and as
  // arguments of printf, which repeats its format and so hands xargs one path a line. The helper
  // puts the program first on the line, so the pipeline has to follow a harmless --help call.
  for (const std::string& f : files) all += " " + f;
  // One process per file, four at a time; each writes its verdict in one piece.
  std::map<std::string, std::string> alone =
      Verdicts(Strandfall("scenario --help >/dev/null && printf '%s\\n'" + all + " | xargs -P 4 -n 1 " +
                          std::string(STRANDFALL_BIN_DIR) + "/strandfall scenario")
                   .out);
  std::map<std::string, std::string> together = Verdicts(Strandfall("scenario" + all).out);
  // Asks for equal verdicts, not for passes: a file that fails both ways does not fail this test.
  EXPECT_EQ(together, alone);
  // Without this, two empty maps, or a file that gave no verdict in either run, would count as
  // equal.
  EXPECT_EQ(together.size(), files.size());
}

// A file that leaves a class-wide value changed (the player marked dead, which blinds every
// enemy for ten seconds) does not change the next file's result.
TEST(ScenarioRunner, WhatOneFileLeavesInTheGamesClassWideValuesDoesNotReachTheNext) {
  std::string after = Source("fixtures/scenario/enemy_sees_player.yaml");
  // Run alone first, so that a failure in the joint run can be put down to the file before it.
  CliRun alone = Strandfall("scenario " + after);
  EXPECT_EQ(alone.status, 0) << alone.out;
  // The order matters: the file that leaves the player dead has to come first.
  CliRun together = Strandfall("scenario " + Source("fixtures/scenario/leaves_player_dead.yaml") + " " + after);
  EXPECT_EQ(together.status, 0) << together.out;
  EXPECT_NE(together.out.find("PASS " + after), std::string::npos) << together.out;
}

// The fenced yaml examples of the scenario guide run as written, against the shipped game.
TEST_F(ScenarioFiles, EveryExampleInTheScenarioGuideRuns) {
  std::ifstream doc(Source("../docs/scenarios.md"));
  ASSERT_TRUE(doc) << "docs/scenarios.md";
  std::vector<std::string> examples;
  std::string line, block;
  bool inside = false;
  while (std::getline(doc, line)) {
    // Just a line that is exactly this fence opens an example. Blocks in other languages are
    // passed over, and their closing fence is ignored because `inside` is still false. An example
    // is added when its closing fence is reached.
    if (!inside && line == "```yaml") {
      inside = true;
      block.clear();
    } else if (inside && line == "```") {
      inside = false;
      examples.push_back(block);
    } else if (inside) {
      // getline drops the line break, and YAML needs it back.
      block += line + "\n";
    }
  }
  // With no examples the loop would run nothing and the test would pass.
  ASSERT_FALSE(examples.empty());
  for (size_t i = 0; i < examples.size(); ++i) {
    // Files are numbered from 1 in the guide's order, so a failing example2.yaml is the second
    // yaml block. Each runs in a process of its own.
    CliRun r = Strandfall("scenario " + Write("example" + std::to_string(i + 1) + ".yaml", examples[i]));
    EXPECT_EQ(r.status, 0) << "example " << i + 1 << "\n" << examples[i] << "\n" << r.out;
  }
}

}  // namespace
