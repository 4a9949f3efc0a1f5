#pragma once
// ScenarioRunner: plays a scenario file (docs/scenarios.md) against a fresh headless engine and
// reports the first step that fails: where it is, what it expected and what it found. Every run
// starts from a fresh process state (the game's class-wide values reset), so files run together
// give the same results as files run one by one.
#include <string>
#include <vector>

#include "session.h"

namespace strandfall {

struct ScenarioResult {
  std::string file;
  std::string name;
  int seed = -1;  // the seed of this run when the file names `seeds`, else -1
  bool passed = false;
  int stepsRun = 0;
  int stepsTotal = 0;
  // The failing step, when one failed.
  int line = 0;
  int column = 0;
  std::string step;                   // "expect_active"
  std::string expected;               // what the step wanted
  std::string found;                  // what it found instead
  std::string message;                // one line for people
  std::vector<std::string> errorLog;  // error lines the run wrote, for the report
  std::vector<std::string> printed;   // what `print` steps wrote, in order
};

class ScenarioRunner {
 public:
  // Files give up after this long unless they set their own `timeout` (wall-clock seconds).
  static constexpr double kDefaultTimeoutSeconds = 240;

  explicit ScenarioRunner(CommonOptions options, bool echoLog = false)
      : options_(std::move(options)), echoLog_(echoLog) {}
  // One result for the file, or one per seed when it names `seeds: A-B`.
  std::vector<ScenarioResult> Run(const std::string& file);

 private:
  CommonOptions options_;
  bool echoLog_;
};

// The results as people read them (PASS / FAIL lines, printed values, the failure's details).
std::string ResultsAsText(const std::vector<ScenarioResult>& results);
std::string ResultsAsJson(const std::vector<ScenarioResult>& results);

}  // namespace strandfall
