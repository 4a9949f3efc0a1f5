/*
 * Turns a scenario file into results, one per seed, and formats results as text or JSON. Run reads
 * the YAML, checks its shape and settings, then gives each seed its own session and player. A bad
 * file, setting or step ends up as a failed result through the same fields, so callers need not
 * catch StepFailed. The game's class-wide values outlive a session, which is why they are reset
 * before each run and once more after the last.
 */
#include "scenario_runner.h"

#include <chrono>
#include <filesystem>

#include "game/class_wide_state.h"
#include "host/scene/asset_database.h"
#include "host/scene/yaml_reader.h"
#include "scenario_player.h"
#include "scenario_watchdog.h"
#include "tools/json_text.h"

namespace strandfall {

namespace {

constexpr int kMostSeeds = 1000;

struct FileSettings {
  CommonOptions options;
  std::vector<uint64_t> seeds;  // empty: one run with the options' seed
  double timeout = ScenarioRunner::kDefaultTimeoutSeconds;
};

// "A-B" (or one seed, "A"), both whole numbers of 0 or more.
bool SeedRange(const host::DataNode& n, int& from, int& to) {
  if (!n.IsScalar()) return false;
  const std::string& text = n.scalar();
  // The search starts at 1 so that a leading minus is not taken for the separator: "-3" stays
  // whole and fails the test for 0 or more. "1-5" splits into 1 and 5, while "7" has no dash and
  // gives 7 for both ends.
  size_t dash = text.find('-', 1);
  host::DataNode a = host::DataNode::Scalar(text.substr(0, dash));
  host::DataNode b = host::DataNode::Scalar(dash == std::string::npos ? text : text.substr(dash + 1));
  return a.AsInt(from) && b.AsInt(to) && from >= 0 && to >= 0;
}

// The file's own settings; throws StepFailed (with no step) when one is bad.
FileSettings ReadSettings(const host::DataNode& root, const std::string& file, CommonOptions options) {
  FileSettings out;
  try {
    // Unknown keys are refused first, so a misspelt setting is reported instead of leaving its
    // default in force.
    for (auto& [key, value] : root.entries())
      if (key != "name" && key != "assets" && key != "seed" && key != "seeds" && key != "dt" && key != "timeout" &&
          key != "steps")
        FailAt(value, "unknown key '" + key + "' (name, assets, seed, seeds, dt, timeout, steps)");
    if (root.Find("seed") && root.Find("seeds")) FailAt(*root.Find("seeds"), "a file names seed or seeds, not both");
    if (const host::DataNode* s = root.Find("seed"))
      options.seed = static_cast<uint64_t>(NeedWhole(*s, "seed", 0, INT32_MAX));
    if (const host::DataNode* s = root.Find("seeds")) {
      int from, to;
      if (!SeedRange(*s, from, to)) FailAt(*s, "seeds is a range of whole numbers, like 1-5");
      if (to < from) FailAt(*s, "seeds " + s->scalar() + " runs backwards; write the lower seed first");
      // The range includes both ends: 1-1000 differs by 999 and is allowed as 1000 runs, while
      // 0-1000 would be 1001 and is refused.
      if (to - from >= kMostSeeds)
        FailAt(*s, "seeds " + s->scalar() + " is more than " + std::to_string(kMostSeeds) + " runs");
      for (int k = from; k <= to; ++k) out.seeds.push_back(static_cast<uint64_t>(k));
    }
    if (const host::DataNode* d = root.Find("dt")) options.dt = NeedBounded(*d, "dt", 1e-4, 1);
    if (const host::DataNode* t = root.Find("timeout")) out.timeout = NeedBounded(*t, "timeout", 1e-3, kSecondsInADay);
    if (const host::DataNode* a = root.Find("assets")) {
      if (!a->IsScalar() || a->scalar().empty()) FailAt(*a, "assets is a folder path");
      std::filesystem::path p = a->scalar();
      // Relative to the scenario file, so the result does not depend on where the tool is started:
      // "../assets" in tests/a.yaml becomes "assets".
      if (p.is_relative()) p = std::filesystem::path(file).parent_path() / p;
      options.assets = p.lexically_normal().string();
    }
  } catch (const Failed& f) {
    // The step name is empty because no step was running; Record then leaves it out of the
    // message. A failure without a position of its own gets that of the file's root.
    throw StepFailed{"", f.failure.where.line > 0 ? f.failure.where : root.where(), f.failure, {}};
  }
  out.options = std::move(options);
  return out;
}

// The message is built as position, step, reason, and the repeat pass in brackets, with empty
// parts left out.
void Record(ScenarioResult& result, const StepFailed& f) {
  result.passed = false;
  result.line = f.at.line;
  result.column = f.at.column;
  result.step = f.op;
  result.expected = f.failure.expected;
  result.found = f.failure.found;
  result.message = f.at.ToString() + ": " + (f.op.empty() ? "" : f.op + ": ") + f.failure.message +
                   (f.context.empty() ? "" : " (" + f.context + ")");
}

}  // namespace

std::vector<ScenarioResult> ScenarioRunner::Run(const std::string& file) {
  ScenarioResult result;
  result.file = file;
  result.name = std::filesystem::path(file).stem().string();
  host::DataNode root;
  std::string error;
  if (!host::ReadYamlFile(file, root, error)) {
    result.message = error;
    return {result};
  }
  // ReadSettings walks the root's entries and Run later dereferences Find("steps") unchecked, so
  // both depend on this test.
  if (!root.IsMap() || !root.Find("steps") || !root.Find("steps")->IsSequence()) {
    Record(result, {"", root.where(), {"", "", "a scenario is a map with 'steps', a list of steps", {}}, {}});
    return {result};
  }
  if (const host::DataNode* n = root.Find("name"); n && n->IsScalar()) result.name = n->scalar();
  FileSettings settings;
  try {
    settings = ReadSettings(root, file, options_);
  } catch (const StepFailed& f) {
    Record(result, f);
    return {result};
  }
  const auto& steps = *root.Find("steps");
  result.stepsTotal = static_cast<int>(steps.items().size());
  std::vector<uint64_t> seeds = settings.seeds;
  // Taken before the options' seed is added, since after that the list is never empty. It decides
  // whether results carry a seed in their name and number.
  bool perSeed = !seeds.empty();
  if (!perSeed) seeds.push_back(settings.options.seed);

  std::vector<ScenarioResult> results;
  // Shared by all runs and declared outside the loop, because each player keeps a reference to it.
  ScenarioWatchdog watchdog;
  for (uint64_t seed : seeds) {
    ScenarioResult run = result;
    CommonOptions options = settings.options;
    options.seed = seed;
    if (perSeed) {
      run.seed = static_cast<int>(seed);
      run.name += " (seed " + std::to_string(seed) + ")";
    }
    // Each run starts as a fresh process would: nothing an earlier file or seed left behind in
    // the game's class-wide values reaches this one.
    ResetClassWideState();
    {
      // The inner block ends the player and the session before the result is stored and before the
      // next reset of class-wide values.
      Session session(options, DataFolder::Temporary, echoLog_);
      std::string assetsRoot = options.assets;
      // The root the asset database reports is preferred; the option is the fallback when the
      // engine has no database.
      if (auto* db = session.engine().Find<host::AssetDatabase>()) assetsRoot = db->root();
      ScenarioPlayer player(session, file, assetsRoot, watchdog);
      auto start = std::chrono::steady_clock::now();
      // The clock starts after the session is built, so startup does not use up the file's
      // timeout.
      player.SetFileDeadline(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                         std::chrono::duration<double>(settings.timeout)),
                             settings.timeout);
      try {
        // Thrown inside the try so that a failed start is recorded like a failed step, error log
        // included.
        if (!session.ok())
          throw StepFailed{"", root.where(), {"", "", "the session could not start (see above)", {}}, {}};
        // stepsRun is counted in place, so after a throw it still holds the number of steps that
        // passed. The seed is also a variable for the steps, even in a run without seeds.
        player.RunSteps(steps, {{"seed", std::to_string(seed)}}, &run.stepsRun);
        run.passed = true;
      } catch (const StepFailed& f) {
        Record(run, f);
        for (const host::LogLine& line : session.log().Lines())
          if (line.level == host::LogLevel::Error) run.errorLog.push_back(line.text);
      }
      // Copied after the catch, so a failed run keeps what it printed up to then.
      run.printed = player.printed();
    }
    results.push_back(std::move(run));
  }
  ResetClassWideState();
  return results;
}

std::string ResultsAsText(const std::vector<ScenarioResult>& results) {
  std::string out;
  for (const ScenarioResult& r : results) {
    for (const std::string& line : r.printed) out += line + "\n";
    // A negative seed means that the run was not part of a range.
    std::string label = r.file + (r.seed >= 0 ? " (seed " + std::to_string(r.seed) + ")" : "");
    if (r.passed) {
      out += "PASS " + label + " (" + std::to_string(r.stepsRun) + " steps)\n";
      continue;
    }
    out += "FAIL " + label + "\n  " + r.message + "\n";
    // One filled value is enough to show both lines, so the other may read blank.
    if (!r.expected.empty() || !r.found.empty()) out += "  expected: " + r.expected + "\n  found:    " + r.found + "\n";
    for (const std::string& line : r.errorLog) out += "  log: " + line + "\n";
  }
  return out;
}

namespace {
const auto& Json = strandfall_tools::JsonText;
}  // namespace

// seed, printed and failure appear only where they apply, so a reader must allow for their
// absence. An empty list gives no scenarios and passed true.
std::string ResultsAsJson(const std::vector<ScenarioResult>& results) {
  bool all = true;
  std::string out = "{\"scenarios\": [";
  for (size_t i = 0; i < results.size(); ++i) {
    const ScenarioResult& r = results[i];
    all = all && r.passed;
    out += i ? ", " : "";
    out += "{\"file\": " + Json(r.file) + ", \"name\": " + Json(r.name) +
           ", \"passed\": " + (r.passed ? "true" : "false") + ", \"steps_run\": " + std::to_string(r.stepsRun) +
           ", \"steps\": " + std::to_string(r.stepsTotal);
    if (r.seed >= 0) out += ", \"seed\": " + std::to_string(r.seed);
    if (!r.printed.empty()) {
      out += ", \"printed\": [";
      for (size_t k = 0; k < r.printed.size(); ++k) out += (k ? ", " : "") + Json(r.printed[k]);
      out += "]";
    }
    if (!r.passed) {
      out += ", \"failure\": {\"line\": " + std::to_string(r.line) + ", \"column\": " + std::to_string(r.column) +
             ", \"step\": " + Json(r.step) + ", \"expected\": " + Json(r.expected) + ", \"found\": " + Json(r.found) +
             ", \"message\": " + Json(r.message) + ", \"error_log\": [";
      for (size_t k = 0; k < r.errorLog.size(); ++k) out += (k ? ", " : "") + Json(r.errorLog[k]);
      out += "]}";
    }
    out += "}";
  }
  // The std::string is needed because two character pointers cannot be added.
  out += std::string("], \"passed\": ") + (all ? "true" : "false") + "}\n";
  return out;
}

}  // namespace strandfall
