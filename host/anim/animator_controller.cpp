/*
 * Turns YAML animator controllers into AnimatorController objects and holds the lookup and add
 * methods they are built with. A file or text is parsed into a DataNode tree, which FromData walks
 * in a fixed order: parameters, states, default state, transitions. The order matters because
 * later sections refer to earlier ones by name and are stored as indices. Problems are appended to
 * the caller's error list and reading goes on, so one run reports many of them, but a single
 * problem makes the result null. Indices stay valid because entries are only appended.
 */
#include "host/anim/animator_controller.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>

#include "host/anim/animation_clip.h"
#include "host/scene/yaml_reader.h"

namespace host {

// These strings are also the spellings accepted in files, since ParseType compares against them.
// Changing one changes the file format as well as the messages.
const char* ParameterTypeName(AnimatorControllerParameterType type) {
  switch (type) {
    case AnimatorControllerParameterType::Float:
      return "Float";
    case AnimatorControllerParameterType::Int:
      return "Int";
    case AnimatorControllerParameterType::Bool:
      return "Bool";
    case AnimatorControllerParameterType::Trigger:
      return "Trigger";
  }
  // Reached only by a value outside the four enumerators, for example one cast from an integer.
  return "?";
}

// Serves both the messages and ParseMode, so the strings here are the mode names a file must use.
const char* ConditionModeName(AnimatorConditionMode mode) {
  switch (mode) {
    case AnimatorConditionMode::If:
      return "If";
    case AnimatorConditionMode::IfNot:
      return "IfNot";
    case AnimatorConditionMode::Greater:
      return "Greater";
    case AnimatorConditionMode::Less:
      return "Less";
    case AnimatorConditionMode::Equals:
      return "Equals";
    case AnimatorConditionMode::NotEqual:
      return "NotEqual";
  }
  return "?";
}

namespace {

// Collects every problem of one file with its place, so `validate` can list them all at once.
class Reader {
 public:
  // Keeps a reference to the caller's list, which must outlive the reader and may already hold
  // errors from other files.
  explicit Reader(std::vector<std::string>& errors) : errors_(errors) {}

  void Error(const DataNode& at, const std::string& what) {
    errors_.push_back(at.where().ToString() + ": " + what);
    ++count_;
  }
  // Counts only what this reader reported. The size of the shared list would not do: in
  // ValidateFolder a sound file read after a broken one would be refused for the other's errors.
  int count() const { return count_; }

  // Keys a map may have; anything else is a typo worth reporting.
  void OnlyKeys(const DataNode& map, std::initializer_list<const char*> keys, const char* what) {
    // Keys are compared exactly, including case. An unknown key does not stop the reading, but it
    // raises the count and so the file is refused in the end.
    for (auto& [key, value] : map.entries()) {
      bool known = false;
      for (const char* k : keys) known = known || key == k;
      if (!known) {
        std::string list;
        for (const char* k : keys) list += (list.empty() ? "" : ", ") + std::string(k);
        Error(value, "unknown key '" + key + "' in " + what + " (expected one of: " + list + ")");
      }
    }
  }

  // True means `out` was written. False does not always mean an error: an absent optional key
  // returns false silently. An empty value is refused for a required key but accepted for an
  // optional one, which then returns true with an empty `out`.
  bool String(const DataNode& map, const char* key, std::string& out, bool required, const char* what) {
    const DataNode* n = map.Find(key);
    if (!n) {
      if (required) Error(map, std::string(what) + " needs '" + key + "'");
      return false;
    }
    if (!n->IsScalar() || (required && n->scalar().empty())) {
      Error(*n, std::string("'") + key + "' of " + what + " must be a name");
      return false;
    }
    out = n->scalar();
    return true;
  }

  // An absent key leaves `out` at the default the caller put there. There is no return value, so a
  // caller that must know about a failure compares count() before and after.
  void Float(const DataNode& map, const char* key, float& out, const char* what) {
    const DataNode* n = map.Find(key);
    if (!n) return;
    // Parsed into a local first, so that text, infinity or NaN leaves the caller's default in
    // place.
    float v = 0;
    if (!n->AsFloat(v) || !std::isfinite(v)) {
      Error(*n, std::string("'") + key + "' of " + what + " must be a number, got '" + n->ToString() + "'");
      return;
    }
    out = v;
  }

  void Bool(const DataNode& map, const char* key, bool& out, const char* what) {
    const DataNode* n = map.Find(key);
    if (!n) return;
    if (!n->AsBool(out))
      Error(*n, std::string("'") + key + "' of " + what + " must be true or false, got '" + n->ToString() + "'");
  }

 private:
  std::vector<std::string>& errors_;
  int count_ = 0;
};

// Tries each type's own name, so parsing and printing cannot drift apart. The match is
// case-sensitive: "Float" is accepted, "float" is not. `out` is untouched on failure.
bool ParseType(const std::string& s, AnimatorControllerParameterType& out) {
  for (auto t : {AnimatorControllerParameterType::Float, AnimatorControllerParameterType::Int,
                 AnimatorControllerParameterType::Bool, AnimatorControllerParameterType::Trigger})
    if (s == ParameterTypeName(t)) return out = t, true;
  return false;
}

bool ParseMode(const std::string& s, AnimatorConditionMode& out) {
  for (auto m : {AnimatorConditionMode::If, AnimatorConditionMode::IfNot, AnimatorConditionMode::Greater,
                 AnimatorConditionMode::Less, AnimatorConditionMode::Equals, AnimatorConditionMode::NotEqual})
    if (s == ConditionModeName(m)) return out = m, true;
  return false;
}

// Decides which tests make sense for a type. Equals and NotEqual are for Int only, so Equals on a
// Float parameter is refused, while Greater and Less take both numeric types. Bools and triggers
// can only be tested with If and IfNot.
bool ModeFits(AnimatorConditionMode mode, AnimatorControllerParameterType type) {
  using M = AnimatorConditionMode;
  using T = AnimatorControllerParameterType;
  switch (mode) {
    case M::If:
    case M::IfNot:
      return type == T::Bool || type == T::Trigger;
    case M::Greater:
    case M::Less:
      return type == T::Int || type == T::Float;
    case M::Equals:
    case M::NotEqual:
      return type == T::Int;
  }
  return false;
}

// A bad entry is reported and skipped, and the loop goes on to the next one. Must run before
// ReadTransitions, whose conditions look parameters up in `c`.
void ReadParameters(Reader& r, const DataNode& list, AnimatorController& c) {
  if (!list.IsSequence()) return r.Error(list, "'parameters' must be a list");
  for (const DataNode& p : list.items()) {
    if (!p.IsMap()) {
      r.Error(p, "a parameter must be a map with 'name' and 'type'");
      continue;
    }
    r.OnlyKeys(p, {"name", "type", "default"}, "a parameter");
    std::string name, typeName;
    bool okName = r.String(p, "name", name, true, "a parameter");
    bool okType = r.String(p, "type", typeName, true, "a parameter");
    AnimatorControllerParameterType type{};
    if (okType && !ParseType(typeName, type)) {
      // The dereference relies on okType: String returned true, so the key exists.
      r.Error(*p.Find("type"), "unknown parameter type '" + typeName + "' (expected Float, Int, Bool or Trigger)");
      okType = false;
    }
    if (!okName || !okType) continue;
    // Has to be checked here, because AddParameter quietly returns the existing index for a
    // repeated name.
    if (c.FindParameter(name) >= 0) {
      r.Error(*p.Find("name"), "parameter '" + name + "' is declared twice");
      continue;
    }
    AnimatorControllerParameter param;
    param.name = name;
    param.type = type;
    if (const DataNode* d = p.Find("default")) {
      bool ok = false;
      switch (type) {
        case AnimatorControllerParameterType::Float:
          ok = d->AsFloat(param.defaultFloat);
          break;
        case AnimatorControllerParameterType::Int:
          ok = d->AsInt(param.defaultInt);
          break;
        case AnimatorControllerParameterType::Bool:
        case AnimatorControllerParameterType::Trigger:
          ok = d->AsBool(param.defaultBool);
          break;
      }
      // The parameter is still added after a bad default. Otherwise each condition naming it would
      // add a misleading "unknown parameter" error.
      if (!ok)
        r.Error(*d, "default of " + std::string(ParameterTypeName(type)) + " parameter '" + name + "' is not a " +
                        ParameterTypeName(type) + ": '" + d->ToString() + "'");
    }
    c.AddParameter(param);
  }
}

void ReadStates(Reader& r, const DataNode& list, AnimatorController& c) {
  if (!list.IsSequence()) return r.Error(list, "'states' must be a list");
  for (const DataNode& s : list.items()) {
    if (!s.IsMap()) {
      r.Error(s, "a state must be a map with 'name' and 'clip'");
      continue;
    }
    r.OnlyKeys(s, {"name", "clip", "speed"}, "a state");
    std::string name, clip;
    if (!r.String(s, "name", name, true, "a state")) continue;
    // ReadTransitions takes this name in 'from' to mean any state, so a real state of that name
    // could never be addressed there.
    if (name == AnimatorController::kAnyStateName) {
      r.Error(*s.Find("name"),
              std::string("'") + AnimatorController::kAnyStateName + "' is reserved for transitions from any state");
      continue;
    }
    if (c.FindState(name) >= 0) {
      r.Error(*s.Find("name"), "state '" + name + "' is declared twice");
      continue;
    }
    // The clip is optional; without one the state is added with an empty clip name.
    r.String(s, "clip", clip, false, "a state");
    if (!clip.empty() && !AnimationClip::FindBuiltIn(clip)) {
      r.Error(*s.Find("clip"), "unknown clip '" + clip + "' (the rigs have: " + AnimationClip::BuiltInNames() + ")");
      // Reported, then cleared so the state can still be added and transitions to it resolve.
      clip.clear();
    }
    float speed = 1.0f;
    r.Float(s, "speed", speed, "a state");
    // Speed can be negative only if the key was present and parsed, so Find below returns a node.
    // A speed of -2 is reported and the state is added with 1.
    if (speed < 0) {
      r.Error(*s.Find("speed"), "the speed of state '" + name + "' must not be negative");
      speed = 1.0f;
    }
    c.AddState(name, clip, speed);
  }
}

// Appends to `t` only if the name, mode and type agree. Each failure is seen by ReadTransitions
// through the reader's count.
void ReadCondition(Reader& r, const DataNode& n, const AnimatorController& c, AnimatorTransition& t) {
  if (!n.IsMap()) return r.Error(n, "a condition must be a map with 'parameter' and 'mode'");
  r.OnlyKeys(n, {"parameter", "mode", "threshold"}, "a condition");
  std::string param, modeName;
  bool okParam = r.String(n, "parameter", param, true, "a condition");
  bool okMode = r.String(n, "mode", modeName, true, "a condition");
  AnimatorCondition cond;
  if (okParam) {
    cond.parameter = c.FindParameter(param);
    if (cond.parameter < 0) {
      r.Error(*n.Find("parameter"), "unknown parameter '" + param + "' (declare it under 'parameters')");
      okParam = false;
    }
  }
  if (okMode && !ParseMode(modeName, cond.mode)) {
    r.Error(*n.Find("mode"),
            "unknown condition mode '" + modeName + "' (expected If, IfNot, Greater, Less, Equals or NotEqual)");
    okMode = false;
  }
  // The checks below need both a valid parameter index and a parsed mode.
  if (!okParam || !okMode) return;
  auto type = c.parameters()[cond.parameter].type;
  if (!ModeFits(cond.mode, type)) {
    r.Error(*n.Find("mode"), std::string("mode ") + ConditionModeName(cond.mode) + " does not apply to " +
                                 ParameterTypeName(type) + " parameter '" + param + "'");
    return;
  }
  // If and IfNot test a flag and must have no threshold; the other four modes must have one.
  bool numeric = cond.mode != AnimatorConditionMode::If && cond.mode != AnimatorConditionMode::IfNot;
  const DataNode* th = n.Find("threshold");
  if (numeric && !th) {
    r.Error(n, std::string("mode ") + ConditionModeName(cond.mode) + " needs a 'threshold'");
    return;
  }
  if (th) {
    if (!numeric) {
      r.Error(*th, std::string("mode ") + ConditionModeName(cond.mode) + " takes no threshold");
      return;
    }
    // An Int parameter takes whole numbers only: 3 is stored as 3.0, while a value AsInt rejects
    // ends the condition with an error.
    if (type == AnimatorControllerParameterType::Int) {
      int v = 0;
      if (!th->AsInt(v)) return r.Error(*th, "the threshold of Int parameter '" + param + "' must be a whole number");
      cond.threshold = static_cast<float>(v);
    } else {
      // A bad number is reported but the condition is still appended. That does no harm, since the
      // raised count makes ReadTransitions drop the whole transition.
      r.Float(n, "threshold", cond.threshold, "a condition");
    }
  }
  t.conditions.push_back(cond);
}

void ReadTransitions(Reader& r, const DataNode& list, AnimatorController& c) {
  if (!list.IsSequence()) return r.Error(list, "'transitions' must be a list");
  for (const DataNode& n : list.items()) {
    if (!n.IsMap()) {
      r.Error(n, "a transition must be a map with 'from' and 'to'");
      continue;
    }
    r.OnlyKeys(n, {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "canTransitionToSelf"},
               "a transition");
    // Remembered so that errors of this transition, including those from ReadCondition, can be
    // told from earlier ones.
    int before = r.count();
    AnimatorTransition t;
    t.where = n.where();
    std::string from, to;
    // For the any-state name the lookup is skipped and t.from keeps its initial value.
    if (r.String(n, "from", from, true, "a transition") && from != AnimatorController::kAnyStateName) {
      t.from = c.FindState(from);
      if (t.from < 0)
        r.Error(*n.Find("from"), "transition from unknown state '" + from + "' (use a declared state or " +
                                     AnimatorController::kAnyStateName + ")");
    }
    if (r.String(n, "to", to, true, "a transition")) {
      t.to = c.FindState(to);
      if (t.to < 0) r.Error(*n.Find("to"), "transition to unknown state '" + to + "'");
    }
    if (const DataNode* conds = n.Find("conditions")) {
      if (!conds->IsSequence())
        r.Error(*conds, "'conditions' must be a list");
      else
        for (const DataNode& cn : conds->items()) ReadCondition(r, cn, c, t);
    }
    r.Bool(n, "hasExitTime", t.hasExitTime, "a transition");
    r.Float(n, "exitTime", t.exitTime, "a transition");
    r.Float(n, "duration", t.duration, "a transition");
    r.Bool(n, "canTransitionToSelf", t.canTransitionToSelf, "a transition");
    if (t.exitTime < 0) r.Error(*n.Find("exitTime"), "'exitTime' must not be negative");
    if (t.duration < 0) r.Error(*n.Find("duration"), "'duration' must not be negative");
    if (n.Find("canTransitionToSelf") && t.from != AnimatorTransition::kAnyState)
      r.Error(*n.Find("canTransitionToSelf"), "'canTransitionToSelf' applies to transitions from AnyState only");
    // Must come before the check below. A transition whose only condition was rejected has an
    // empty list, and would otherwise also be blamed for having no conditions.
    if (r.count() != before) continue;
    // A transition that waits for nothing would fire every frame; engines ignore it, we refuse it.
    if (t.conditions.empty() && !t.hasExitTime) {
      r.Error(n, "transition " + from + " -> " + to +
                     " has neither conditions nor an exit time, so it can never be "
                     "meaningful (add a condition or hasExitTime: true)");
      continue;
    }
    c.AddTransition(std::move(t));
  }
}

}  // namespace

// Returns null if anything at all was reported. The partly built controller serves only to let
// later sections be checked against earlier ones.
std::unique_ptr<AnimatorController> AnimatorController::FromData(const DataNode& root,
                                                                 std::vector<std::string>& errors) {
  Reader r(errors);
  if (!root.IsMap()) {
    r.Error(root, "an animator controller must be a map with 'states' (and 'parameters', 'transitions')");
    return nullptr;
  }
  r.OnlyKeys(root, {"ikPass", "parameters", "defaultState", "states", "transitions"}, "an animator controller");
  auto c = std::make_unique<AnimatorController>();
  r.Bool(root, "ikPass", c->ikPass_, "the controller");
  if (const DataNode* p = root.Find("parameters")) ReadParameters(r, *p, *c);
  const DataNode* states = root.Find("states");
  if (!states)
    r.Error(root, "an animator controller needs 'states'");
  else
    ReadStates(r, *states, *c);
  // Reports an empty list such as `states: []`. If something was already reported, the list may be
  // empty just because its entries were rejected, so nothing is added.
  if (states && states->IsSequence() && c->states_.empty() && r.count() == 0)
    r.Error(*states, "an animator controller needs at least one state");
  std::string def;
  // Without this key defaultState_ keeps its initial value. The lookup needs the states to have
  // been read already.
  if (r.String(root, "defaultState", def, false, "the controller")) {
    int s = c->FindState(def);
    if (s < 0)
      r.Error(*root.Find("defaultState"), "default state '" + def + "' is not a declared state");
    else
      c->defaultState_ = s;
  }
  if (const DataNode* t = root.Find("transitions")) ReadTransitions(r, *t, *c);
  if (r.count() > 0) return nullptr;
  return c;
}

// If the file cannot be read or parsed, that single error is added and no content checks run.
std::unique_ptr<AnimatorController> AnimatorController::LoadFile(const std::string& path,
                                                                 std::vector<std::string>& errors) {
  DataNode root;
  std::string error;
  if (!ReadYamlFile(path, root, error)) {
    errors.push_back(error);
    return nullptr;
  }
  return FromData(root, errors);
}

std::unique_ptr<AnimatorController> AnimatorController::FromYamlText(const std::string& text, const std::string& label,
                                                                     std::vector<std::string>& errors) {
  DataNode root;
  std::string error;
  if (!ReadYamlText(text, label, root, error)) {
    errors.push_back(error);
    return nullptr;
  }
  return FromData(root, errors);
}

// Returns how many files were tried, not how many failed; failures show only in `errors`. A folder
// that does not exist gives 0 and no error.
int AnimatorController::ValidateFolder(const std::string& folder, std::vector<std::string>& errors) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return 0;
  std::vector<fs::path> files;
  // Looks at this folder only, not at subfolders, and the extension must be exactly ".yaml".
  for (auto& e : fs::directory_iterator(folder, ec))
    if (e.is_regular_file() && e.path().extension() == ".yaml") files.push_back(e.path());
  // Directory iteration has no specified order; sorting makes the errors come out in the same
  // order on each run.
  std::sort(files.begin(), files.end());
  // The loaded controller is discarded at once, since only the errors matter here.
  for (const fs::path& f : files) LoadFile(f.string(), errors);
  return static_cast<int>(files.size());
}

// Returns -1 for an unknown name; callers test for a negative value before indexing.
int AnimatorController::FindParameter(const std::string& name) const {
  auto it = parameterIndex_.find(name);
  return it == parameterIndex_.end() ? -1 : it->second;
}

int AnimatorController::FindState(const std::string& name) const {
  auto it = stateIndex_.find(name);
  return it == stateIndex_.end() ? -1 : it->second;
}

int AnimatorController::AddParameter(const std::string& name, AnimatorControllerParameterType type) {
  AnimatorControllerParameter p;
  p.name = name;
  p.type = type;
  return AddParameter(std::move(p));
}

// The first declaration wins: adding a known name again returns its index and leaves its type and
// defaults as they were, even if the new ones differ.
int AnimatorController::AddParameter(AnimatorControllerParameter parameter) {
  if (int existing = FindParameter(parameter.name); existing >= 0) return existing;
  parameters_.push_back(std::move(parameter));
  int index = static_cast<int>(parameters_.size()) - 1;
  // Reads the name from the stored element, because `parameter` has been moved from.
  parameterIndex_[parameters_.back().name] = index;
  return index;
}

// As with parameters, a known name returns the existing state's index and the new clip and speed
// are ignored.
int AnimatorController::AddState(const std::string& name, const std::string& clip, float speed) {
  if (int existing = FindState(name); existing >= 0) return existing;
  AnimatorState s;
  s.name = name;
  s.clip = clip;
  // ReadStates has already refused negative speeds, so this matters to callers that build a
  // controller in code: -0.5 becomes 0.
  s.speed = speed < 0 ? 0 : speed;
  // Length and loop are copied from the clip now. With no such clip both keep the defaults of
  // AnimatorState.
  if (const AnimationClip::Info* info = AnimationClip::FindBuiltIn(clip)) {
    s.length = info->length;
    s.loop = info->loop;
  }
  states_.push_back(s);
  // Keeps one transition list per state, at the same index as in states_. AddTransition relies on
  // the two vectors having equal length.
  stateTransitions_.emplace_back();
  int index = static_cast<int>(states_.size()) - 1;
  stateIndex_[name] = index;
  return index;
}

// Both states must have been added first, since an index out of range drops the transition without
// a message: with two states, `to` = 2 is ignored. Within each list the order of adding is kept,
// which matters to an animator that takes the first match.
void AnimatorController::AddTransition(AnimatorTransition transition) {
  if (transition.to < 0 || transition.to >= static_cast<int>(states_.size())) return;
  if (transition.from == AnimatorTransition::kAnyState)
    anyTransitions_.push_back(std::move(transition));
  else if (transition.from >= 0 && transition.from < static_cast<int>(states_.size()))
    stateTransitions_[transition.from].push_back(std::move(transition));
}

}  // namespace host
