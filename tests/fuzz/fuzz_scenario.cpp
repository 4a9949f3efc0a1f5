// Scenario files, through the runner the `scenario` command uses.
#include "fuzz_support.h"
#include "scenario_runner.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::QuietLog();
  std::string file = fuzz::WriteScratch("scenario.yaml", fuzz::Text(data, size));
  strandfall::CommonOptions options;
  options.dataDir = (fuzz::Scratch() / "data").string();
  strandfall::ScenarioRunner runner(options);
  runner.Run(file);
  return 0;
}
