/*
 * Runs scenario steps by looking up each step's name in a table of member functions and calling
 * the match with its variables filled in. RunSteps hands every step to RunStep; a repeat goes back
 * into RunSteps once per pass, with that pass's variables. Handlers report trouble by throwing
 * Failed, which RunStep turns into StepFailed with a position, and each enclosing repeat adds its
 * pass on the way out. Time is limited twice: RunFrame compares the clock with the step's and the
 * file's deadlines after each frame, and the watchdog is armed around the handler for a frame that
 * does not come back.
 */
#include "scenario_player.h"

#include <cstdio>
#include <filesystem>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/devtools/live_objects.h"
#include "host/scene/scene.h"

namespace strandfall {

namespace {

// Bounds one repeat, for times and for rows alike. RepeatPasses copies the variables for every
// pass before the first one runs, so this also bounds that memory.
constexpr int kMostRepeats = 100000;

// %g drops needless zeros: 60.0 reads "60 s" and 2.5 reads "2.5 s".
std::string Seconds(double s) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", s);
  return buf;
}

}  // namespace

// The session, its engine and the watchdog are held by reference and must outlive the player.
ScenarioPlayer::ScenarioPlayer(Session& session, std::string file, std::string assetsRoot, ScenarioWatchdog& watchdog)
    : session_(session),
      engine_(session.engine()),
      file_(std::move(file)),
      assetsRoot_(std::move(assetsRoot)),
      watchdog_(watchdog) {}

// Built on the first call and then shared by all players. repeat is absent because RunStep handles
// it itself. A new step needs an entry here to be found; the map's sorted order is also the order
// of names in the unknown step message.
const std::map<std::string, ScenarioPlayer::StepFn>& ScenarioPlayer::Steps() {
  static const std::map<std::string, StepFn> steps = {
      {"set_pref", &ScenarioPlayer::SetPref},
      {"delete_pref", &ScenarioPlayer::DeletePref},
      {"load", &ScenarioPlayer::Load},
      {"frames", &ScenarioPlayer::Frames},
      {"game_seconds", &ScenarioPlayer::GameSeconds},
      {"real_seconds", &ScenarioPlayer::RealSeconds},
      {"call", &ScenarioPlayer::Call},
      {"set", &ScenarioPlayer::Set},
      {"click", &ScenarioPlayer::Click},
      {"press", &ScenarioPlayer::Press},
      {"release", &ScenarioPlayer::Release},
      {"tap", &ScenarioPlayer::Tap},
      {"hold", &ScenarioPlayer::Hold},
      {"axis", &ScenarioPlayer::Axis},
      {"clear_axis", &ScenarioPlayer::ClearAxis},
      {"move", &ScenarioPlayer::Move},
      {"ads", &ScenarioPlayer::Ads},
      {"set_time_scale", &ScenarioPlayer::SetTimeScale},
      {"print", &ScenarioPlayer::Print},
      {"expect_scene", &ScenarioPlayer::ExpectScene},
      {"expect_active", &ScenarioPlayer::ExpectActive},
      {"expect_field", &ScenarioPlayer::ExpectField},
      {"expect_text", &ScenarioPlayer::ExpectText},
      {"expect_pref", &ScenarioPlayer::ExpectPref},
      {"expect_log", &ScenarioPlayer::ExpectLog},
      {"expect_no_log", &ScenarioPlayer::ExpectNoLog},
      {"expect_log_order", &ScenarioPlayer::ExpectLogOrder},
      {"expect_count", &ScenarioPlayer::ExpectCount},
      {"expect_absent", &ScenarioPlayer::ExpectAbsent},
      {"expect_time_scale", &ScenarioPlayer::ExpectTimeScale},
      {"expect_audio", &ScenarioPlayer::ExpectAudio},
      {"expect_animator", &ScenarioPlayer::ExpectAnimator},
      {"expect_material", &ScenarioPlayer::ExpectMaterial},
      {"expect_render_settings", &ScenarioPlayer::ExpectRenderSettings},
      {"expect_ad", &ScenarioPlayer::ExpectAd},
  };
  return steps;
}

void ScenarioPlayer::RunSteps(const host::DataNode& steps, const ScenarioVariables& vars, int* passedTopSteps) {
  for (const host::DataNode& step : steps.items()) {
    RunStep(step, vars);
    // Counted after RunStep returns, so a failing step is not included. RunRepeat passes no
    // counter, which makes a whole repeat count as one step.
    if (passedTopSteps) ++*passedTopSteps;
  }
}

const host::DataNode* ScenarioPlayer::ReadStepHead(const host::DataNode& step, const ScenarioVariables& vars,
                                                   std::string& op) {
  // Static because a pointer to it is returned for a step written as a bare name, which has no
  // arguments.
  static const host::DataNode kNone;
  const host::DataNode* args = &kNone;
  if (step.IsScalar()) {
    op = step.scalar();
  } else if (step.IsMap()) {
    for (auto& [key, value] : step.entries()) {
      if (key == "timeout") {
        // The step is still unsubstituted at this point, so the timeout gets its own substitution
        // and may use a repeat's variable.
        double seconds = NeedBounded(Substitute(value, vars), "timeout", 1e-3, kSecondsInADay);
        TimePoint deadline =
            std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
        // A timeout can only tighten the limit. Inside a repeat with 3 s left, a step's own 10 s
        // changes nothing, and stepSeconds_ stays with the deadline it describes so that the
        // message names the right one.
        if (deadline < stepDeadline_) {
          stepDeadline_ = deadline;
          stepSeconds_ = seconds;
        }
      } else if (op.empty()) {
        op = key;
        args = &value;
      } else {
        Fail("a step is a map with one key, the step's name, and an optional timeout (e.g. - frames: 10)");
      }
    }
  }
  // Also reached by a map holding nothing but a timeout, and by a step that is neither a name nor
  // a map.
  if (op.empty()) Fail("a step is a map with one key, the step's name (e.g. - frames: 10)");
  return args;
}

std::vector<ScenarioVariables> ScenarioPlayer::RepeatPasses(const host::DataNode& a, const ScenarioVariables& vars) {
  const host::DataNode* times = a.Find("times");
  const host::DataNode* each = a.Find("each");
  // Equal truth values mean that both keys are there or neither is.
  if ((times != nullptr) == (each != nullptr)) Fail("repeat takes either times or each");
  std::vector<ScenarioVariables> passes;
  if (times) {
    std::string name = "i";
    if (const host::DataNode* as = a.Find("as")) {
      if (!as->IsScalar() || as->scalar().empty()) FailAt(*as, "as is the counter's name");
      name = as->scalar();
    }
    int n = NeedWhole(Substitute(*times, vars), "times", 0, kMostRepeats);
    for (int k = 0; k < n; ++k) {
      passes.push_back(vars);
      // The counter starts at 0: times: 3 gives "0", "1" and "2". It hides an outer variable of
      // the same name, but only in this pass's copy.
      passes.back()[name] = std::to_string(k);
    }
    return passes;
  }
  if (a.Find("as")) FailAt(*a.Find("as"), "as names the counter of times; the rows of each name their own");
  if (!each->IsSequence() || each->items().size() > kMostRepeats)
    FailAt(*each, "each is a list of rows, each a map of names to values");
  for (const host::DataNode& row : each->items()) {
    if (!row.IsMap()) FailAt(row, "a row of each is a map of names to values, like {level: 3, scene: Gameplay_1}");
    passes.push_back(vars);
    for (auto& [name, value] : row.entries()) {
      if (!value.IsScalar()) FailAt(value, "the value of " + name + " is a number or a text");
      // Row values are stored as written, without substitution here, and override outer variables
      // of the same name.
      passes.back()[name] = value.scalar();
    }
  }
  return passes;
}

// Keys, steps and passes are all checked before the first pass, so a misspelt key fails before any
// inner step has acted. With times: 0 or an empty each, nothing runs and the repeat passes.
void ScenarioPlayer::RunRepeat(const host::DataNode& a, const ScenarioVariables& vars) {
  if (!a.IsMap()) Fail("repeat is {times: N, steps: [...]} or {each: [{name: value}, ...], steps: [...]}");
  for (auto& [key, value] : a.entries())
    if (key != "times" && key != "each" && key != "as" && key != "steps")
      FailAt(value, "unknown key '" + key + "' in repeat (times, as, each, steps)");
  const host::DataNode& inner = Need(a, "steps");
  if (!inner.IsSequence()) FailAt(inner, "steps is a list of steps");
  const std::vector<ScenarioVariables> passes = RepeatPasses(a, vars);
  const host::DataNode* each = a.Find("each");
  for (size_t k = 0; k < passes.size(); ++k) {
    try {
      RunSteps(inner, passes[k]);
    } catch (StepFailed& f) {
      std::string pass = "pass " + std::to_string(k + 1) + " of " + std::to_string(passes.size());
      if (each) {
        std::string row;
        // Row k belongs to pass k because RepeatPasses adds one pass per row, in order.
        for (auto& [name, value] : each->items()[k].entries())
          row += (row.empty() ? "" : ", ") + name + ": " + value.scalar();
        pass += " {" + row + "}";
      }
      // The innermost repeat writes first and outer ones go in front, giving "repeat pass 2 of 3,
      // repeat pass 1 of 4". Catching by reference lets the bare throw carry the changed context
      // onward.
      f.context = "repeat " + pass + (f.context.empty() ? "" : ", " + f.context);
      throw;
    }
  }
}

void ScenarioPlayer::RunStep(const host::DataNode& step, const ScenarioVariables& vars) {
  std::string op;
  stepAt_ = step.where();
  // A step inside a repeat keeps the repeat's own timeout as well as any it sets itself.
  struct Restore {
    ScenarioPlayer& p;
    TimePoint deadline;
    double seconds;
    // Runs on a throw as well as on return; otherwise one step's short timeout would stay in force
    // for the steps after it.
    ~Restore() {
      p.stepDeadline_ = deadline;
      p.stepSeconds_ = seconds;
    }
  } restore{*this, stepDeadline_, stepSeconds_};
  try {
    const host::DataNode* args = ReadStepHead(step, vars, op);
    // Taken before substitution, since the inner steps may name variables that get a value only in
    // each pass. The watchdog is not armed for the repeat as a whole; its inner steps arm it one
    // by one.
    if (op == "repeat") {
      RunRepeat(*args, vars);
      return;
    }
    auto it = Steps().find(op);
    if (it == Steps().end()) {
      std::string known = "repeat";
      for (auto& [name, fn] : Steps()) known += ", " + name;
      Fail("unknown step '" + op + "' (steps: " + known + ")");
    }
    host::DataNode substituted = Substitute(*args, vars);
    TimePoint deadline = std::min(fileDeadline_, stepDeadline_);
    // The message is made up front because a frame that hangs gives this code no later chance to
    // report the step.
    watchdog_.Arm(deadline, "FAIL " + file_ + "\n  " + step.where().ToString() + ": " + op +
                                ": timed out inside one frame, which never returned");
    (this->*(it->second))(substituted);
    // Only Failed is caught here. A StepFailed from a nested step passes through untouched and so
    // keeps the inner step's name and position.
    watchdog_.Disarm();
  } catch (const Failed& f) {
    // The throw skipped the Disarm above. This is also reached when ReadStepHead fails, before any
    // Arm.
    watchdog_.Disarm();
    // A line above 0 means that the failure points at its own node, such as a bad argument;
    // otherwise the step's position is used.
    host::SourceLocation at = f.failure.where.line > 0 ? f.failure.where : step.where();
    throw StepFailed{op, at, f.failure, {}};
  }
}

void ScenarioPlayer::RunFrame() {
  engine_.Frame();
  TimePoint now = std::chrono::steady_clock::now();
  if (now > stepDeadline_ || now > fileDeadline_) {
    // The earlier deadline is the one named, and a tie goes to the step.
    bool step = stepDeadline_ <= fileDeadline_;
    std::string within = Seconds(step ? stepSeconds_ : fileSeconds_);
    Fail(std::string("timed out: ") + (step ? "the step's" : "the file's") + " timeout of " + within +
             " passed before the step finished",
         "done within " + within, "still running at frame " + std::to_string(engine_.clock().frameCount()));
  }
}

void ScenarioPlayer::RunFrames(long long frames) {
  for (long long i = 0; i < frames; ++i) RunFrame();
}

host::GameObject& ScenarioPlayer::NeedObject(const std::string& path) {
  host::GameObject* go = host::FindObjectInActiveOrLive(engine_, path);
  if (!go) Fail("no object '" + path + "' in the running scenes", "object " + path, "none");
  return *go;
}

// Without 'component' the receiver is the object itself. type is set to match the returned object,
// so callers can look up members on it.
host::Object& ScenarioPlayer::Receiver(host::GameObject& go, const host::DataNode& args, const host::TypeInfo*& type) {
  auto& registry = host::TypeRegistry::Get();
  const host::DataNode* c = args.Find("component");
  if (!c) {
    type = registry.Find<host::GameObject>();
    return go;
  }
  if (!c->IsScalar()) FailAt(*c, "'component' is a component type name");
  type = registry.Find(c->scalar());
  // The registry holds other kinds of type too, so a known name that is not a component is refused
  // as well.
  if (!type || type->kind != host::TypeKind::Component) FailAt(*c, "unknown component type '" + c->scalar() + "'");
  host::Component* comp = go.GetComponent(*type);
  if (!comp) Fail("'" + go.transform().path() + "' has no " + type->name + " component", type->name, "none");
  return *comp;
}

// Arguments that are not a map count as lacking the key. The result refers into args, which must
// stay alive while it is used.
const host::DataNode& ScenarioPlayer::Need(const host::DataNode& args, const char* key) {
  const host::DataNode* n = args.IsMap() ? args.Find(key) : nullptr;
  if (!n) Fail(std::string("the step needs '") + key + "'");
  return *n;
}

std::string ScenarioPlayer::NeedString(const host::DataNode& args, const char* key) {
  const host::DataNode& n = Need(args, key);
  if (!n.IsScalar()) FailAt(n, std::string("'") + key + "' is a text");
  return n.scalar();
}

double ScenarioPlayer::ToleranceOf(const host::DataNode& args) {
  const host::DataNode* t = args.IsMap() ? args.Find("tolerance") : nullptr;
  return t ? NeedBounded(*t, "tolerance", 0, 1e9) : 1e-4;
}

void ScenarioPlayer::Expect(const host::DataNode& want, const host::DataNode& got, double tolerance,
                            const std::string& what) {
  if (!Matches(want, got, tolerance))
    Fail(what + " is " + got.ToString() + ", expected " + Describe(want), Describe(want), got.ToString());
}

std::string ScenarioPlayer::ResolveSceneFile(const host::DataNode& file) const {
  namespace fs = std::filesystem;
  if (!file.IsScalar() || file.scalar().empty()) FailAt(file, "file is the path of a scene file");
  fs::path path = file.scalar();
  fs::path here = fs::path(file_).parent_path();
  // Relative paths start at the scenario's folder, not the working directory: "scenes/Cave.yaml"
  // named in tests/a.yaml means tests/scenes/Cave.yaml.
  if (path.is_relative()) path = here / path;
  // Scene files come from the game's assets or from beside the scenario; nothing else on the
  // machine is read through a scenario (symbolic links are followed before the check).
  std::error_code ec;
  // weakly_canonical also accepts a path whose last parts do not exist, so a missing file is not
  // reported here.
  fs::path real = fs::weakly_canonical(path, ec);
  if (ec) FailAt(file, "cannot resolve '" + file.scalar() + "': " + ec.message());
  auto inside = [&](const fs::path& folder) {
    if (folder.empty()) return false;
    std::error_code e;
    fs::path root = fs::weakly_canonical(folder, e);
    if (e) return false;
    // Compared part by part rather than as text, so a root of /data/assets does not admit
    // /data/assets2/Cave.yaml.
    auto r = root.begin(), p = real.begin();
    for (; r != root.end(); ++r, ++p) {
      if (r->empty() && std::next(r) == root.end()) break;  // a trailing slash
      if (p == real.end() || *p != *r) return false;
    }
    return true;
  };
  // A scenario named without a folder has an empty parent path, which inside() would refuse, so
  // "." stands in for it.
  if (!inside(assetsRoot_) && !inside(here.empty() ? fs::path(".") : here))
    FailAt(file, "load: '" + file.scalar() + "' is outside the assets folder (" + assetsRoot_ +
                     ") and the scenario's folder; scene files are loaded only from those");
  return real.string();
}

}  // namespace strandfall
