#pragma once
// ScenarioRunner: plays a scenario file (docs/scenarios.md) against a fresh headless engine and
// reports the first step that fails: where it is, what it expected and what it found.
#include <string>
#include <vector>

#include "session.h"

namespace strandfall {

struct ScenarioResult {
  std::string file;
  std::string name;
  bool passed = false;
  int stepsRun = 0;
  int stepsTotal = 0;
  // The failing step, when one failed.
  int line = 0;
  int column = 0;
  std::string step;      // "expect_active"
  std::string expected;  // what the step wanted
  std::string found;     // what it found instead
  std::string message;   // one line for people
  std::vector<std::string> errorLog;  // error lines the run wrote, for the report
};

class ScenarioRunner {
 public:
  explicit ScenarioRunner(CommonOptions options, bool echoLog = false)
      : options_(std::move(options)), echoLog_(echoLog) {}
  ScenarioResult Run(const std::string& file);

 private:
  CommonOptions options_;
  bool echoLog_;
};

std::string ResultsAsJson(const std::vector<ScenarioResult>& results);

}  // namespace strandfall
