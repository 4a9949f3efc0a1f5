#include "scenario_runner.h"

#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include "host/ads/ad_network.h"
#include "host/core/event_hook.h"
#include "host/core/type_registry.h"
#include "host/devtools/live_objects.h"
#include "host/input/input_system.h"
#include "host/input/key_code.h"
#include "host/prefs/preference_store.h"
#include "host/scene/scene_service.h"
#include "host/scene/yaml_reader.h"

namespace strandfall {

namespace {

struct StepFailure {
  std::string expected, found, message;
};

// A failed step stops the scenario; later steps usually depend on it.
struct Failed {
  StepFailure failure;
};

[[noreturn]] void Fail(std::string message, std::string expected = "", std::string found = "") {
  throw Failed{{std::move(expected), std::move(found), std::move(message)}};
}

// Objects by path in the loaded scenes (inactive ones too): the active scene first, then the
// others, then the objects kept across loads. Step arguments resolve references the same way.
host::GameObject* FindByPath(host::Engine& engine, const std::string& path) { return host::FindLiveObject(engine, path); }
using StepContext = host::LiveFieldContext;

const host::DataNode& Need(const host::DataNode& args, const char* key) {
  const host::DataNode* n = args.Find(key);
  if (!args.IsMap() || !n) Fail(std::string("the step needs '") + key + "'");
  return *n;
}

std::string NeedString(const host::DataNode& args, const char* key) {
  const host::DataNode& n = Need(args, key);
  if (!n.IsScalar()) Fail(std::string("'") + key + "' is a text");
  return n.scalar();
}

host::GameObject& NeedObject(host::Engine& engine, const std::string& path) {
  host::GameObject* go = FindByPath(engine, path);
  if (!go) Fail("no object '" + path + "' in the running scenes", "object " + path, "none");
  return *go;
}

// The component named in the step, or the object itself when none is named.
host::Object& Receiver(host::GameObject& go, const host::DataNode& args, const host::TypeInfo*& type) {
  auto& registry = host::TypeRegistry::Get();
  const host::DataNode* c = args.Find("component");
  if (!c) {
    type = registry.Find<host::GameObject>();
    return go;
  }
  if (!c->IsScalar()) Fail("'component' is a component type name");
  type = registry.Find(c->scalar());
  if (!type || type->kind != host::TypeKind::Component) Fail("unknown component type '" + c->scalar() + "'");
  host::Component* comp = go.GetComponent(*type);
  if (!comp) Fail("'" + go.transform().path() + "' has no " + type->name + " component", type->name, "none");
  return *comp;
}

const host::FieldInfo& NeedField(const host::TypeInfo& type, const std::string& name) {
  const host::FieldInfo* f = type.FindField(name);
  if (!f) Fail("unknown field '" + name + "' on " + type.name);
  return *f;
}

// Authored and actual values compare as numbers when both are numbers, else as text.
bool SameValue(const host::DataNode& want, const host::DataNode& got, double tolerance) {
  if (want.IsScalar() && got.IsScalar()) {
    double a, b;
    if (want.AsDouble(a) && got.AsDouble(b)) return std::fabs(a - b) <= tolerance;
    bool x, y;
    if (want.AsBool(x) && got.AsBool(y)) return x == y;
    return want.scalar() == got.scalar();
  }
  if (want.IsNull()) return got.IsNull() || (got.IsScalar() && (got.scalar() == "null" || got.scalar().empty()));
  if (want.IsSequence() && got.IsSequence()) {
    if (want.items().size() != got.items().size()) return false;
    for (size_t i = 0; i < want.items().size(); ++i)
      if (!SameValue(want.items()[i], got.items()[i], tolerance)) return false;
    return true;
  }
  return want.ToString() == got.ToString();
}

host::KeyCode NeedKey(const host::DataNode& n) {
  if (!n.IsScalar()) Fail("a key is named like W, Space, LeftControl or F12");
  auto key = host::KeyCodeFromName(n.scalar());
  if (!key) Fail("unknown key '" + n.scalar() + "'");
  return *key;
}

host::ScriptedInput& Scripted() {
  host::InputSystem* input = host::InputSystem::Find();
  if (!input) Fail("the engine has no input system");
  return input->scripted();
}

host::PreferenceStore& Prefs() {
  host::PreferenceStore* p = host::PreferenceStore::Find();
  if (!p) Fail("the engine has no preference store");
  return *p;
}

int NeedInt(const host::DataNode& n, const std::string& what) {
  int v;
  if (!n.AsInt(v)) Fail(what + " is a whole number, not '" + n.ToString() + "'");
  return v;
}

double NeedNumber(const host::DataNode& n, const std::string& what) {
  double v;
  if (!n.AsDouble(v) || v < 0) Fail(what + " is a number of 0 or more, not '" + n.ToString() + "'");
  return v;
}

class Player {
 public:
  Player(Session& session, const std::string& file) : session_(session), engine_(session.engine()), file_(file) {}

  void RunStep(const std::string& op, const host::DataNode& args) {
    auto it = Steps().find(op);
    if (it == Steps().end()) {
      std::string known;
      for (auto& [name, fn] : Steps()) known += (known.empty() ? "" : ", ") + name;
      Fail("unknown step '" + op + "' (steps: " + known + ")");
    }
    (this->*(it->second))(args);
  }

 private:
  using StepFn = void (Player::*)(const host::DataNode&);
  static const std::map<std::string, StepFn>& Steps() {
    static const std::map<std::string, StepFn> steps = {
        {"set_pref", &Player::SetPref},       {"delete_pref", &Player::DeletePref},
        {"expect_pref", &Player::ExpectPref}, {"load", &Player::Load},
        {"frames", &Player::Frames},          {"game_seconds", &Player::GameSeconds},
        {"real_seconds", &Player::RealSeconds}, {"call", &Player::Call},
        {"set", &Player::Set},                {"click", &Player::Click},
        {"press", &Player::Press},            {"release", &Player::Release},
        {"tap", &Player::Tap},                {"hold", &Player::Hold},
        {"axis", &Player::Axis},              {"clear_axis", &Player::ClearAxis},
        {"move", &Player::Move},              {"ads", &Player::Ads},
        {"expect_scene", &Player::ExpectScene}, {"expect_active", &Player::ExpectActive},
        {"expect_field", &Player::ExpectField}, {"expect_text", &Player::ExpectText},
        {"expect_log", &Player::ExpectLog},   {"expect_no_log", &Player::ExpectNoLog},
    };
    return steps;
  }

  void SetPref(const host::DataNode& a) {
    if (!a.IsMap() || a.entries().empty()) Fail("set_pref is a map of keys to whole numbers");
    for (auto& [key, value] : a.entries()) Prefs().SetInt(key, NeedInt(value, "the value of " + key));
  }
  void DeletePref(const host::DataNode& a) {
    if (a.IsScalar()) return Prefs().DeleteKey(a.scalar());
    if (!a.IsSequence()) Fail("delete_pref is a key or a list of keys");
    for (auto& k : a.items()) Prefs().DeleteKey(k.scalar());
  }
  void ExpectPref(const host::DataNode& a) {
    if (!a.IsMap() || a.entries().empty()) Fail("expect_pref is a map of keys to whole numbers (or absent)");
    auto& prefs = Prefs();
    for (auto& [key, value] : a.entries()) {
      std::string found = prefs.HasKey(key) ? std::to_string(prefs.GetInt(key)) : "absent";
      std::string want = value.IsScalar() && value.scalar() == "absent" ? "absent"
                                                                        : std::to_string(NeedInt(value, key));
      if (want != found) Fail("preference " + key + " is " + found + ", expected " + want, key + " = " + want,
                              key + " = " + found);
    }
  }
  void Load(const host::DataNode& a) {
    auto& scenes = engine_.Get<host::SceneService>();
    bool ok = false;
    int index;
    std::string name;
    if (a.IsMap() && a.Find("file")) {
      std::string path = NeedString(a, "file");
      if (!path.empty() && path[0] != '/') path = (std::filesystem::path(file_).parent_path() / path).string();
      ok = scenes.LoadSceneFile(path);
      name = std::filesystem::path(path).stem().string();
    } else if (a.AsInt(index)) {
      ok = scenes.LoadScene(index);
      if (const std::string* n = scenes.buildList().NameAt(index)) name = *n;
    } else if (a.IsScalar()) {
      ok = scenes.LoadScene(a.scalar());
      name = a.scalar();
    } else {
      Fail("load is a scene name, a build index or {file: path}");
    }
    if (!ok) Fail("scene " + a.ToString() + " is not in the build", "a scene of the build", a.ToString());
    // The switch happens at the start of the next frame; run it so later steps see the scene.
    engine_.Frame();
    host::Scene* now = engine_.activeScene();
    if (!now || now->name() != name) {
      std::string why;
      for (const host::LogLine& line : session_.log().Lines())
        if (line.level == host::LogLevel::Error && line.text.find(name) != std::string::npos) why = line.text;
      Fail("scene " + name + " did not load" + (why.empty() ? "" : ": " + why), name, now ? now->name() : "none");
    }
  }
  void Frames(const host::DataNode& a) {
    int n = NeedInt(a, "frames");
    if (n < 0) Fail("frames is 0 or more");
    engine_.RunFrames(n);
  }
  void GameSeconds(const host::DataNode& a) { engine_.RunGameSeconds(NeedNumber(a, "game_seconds"), 10000000); }
  void RealSeconds(const host::DataNode& a) { engine_.RunSeconds(NeedNumber(a, "real_seconds")); }

  void Invoke(host::Object& receiver, const host::OpInfo& op, const host::Value& arg) {
    try {
      op.call(receiver, arg);
    } catch (const std::exception& e) {
      Fail(std::string("the operation threw: ") + e.what());
    }
  }
  void Call(const host::DataNode& a) {
    host::GameObject& go = NeedObject(engine_, NeedString(a, "object"));
    const host::TypeInfo* type = nullptr;
    host::Object& receiver = Receiver(go, a, type);
    std::string opName = NeedString(a, "op");
    const host::OpInfo* op = type->FindOp(opName);
    if (!op) Fail("unknown operation '" + opName + "' on " + type->name);
    StepContext ctx(engine_);
    static const host::DataNode kNone;
    const host::DataNode* arg = a.Find("arg");
    host::Value value;
    if (!host::ReadArgument(*op, arg ? *arg : kNone, ctx, value)) Fail("wrong argument: " + ctx.error());
    Invoke(receiver, *op, value);
  }
  void Set(const host::DataNode& a) {
    host::GameObject& go = NeedObject(engine_, NeedString(a, "object"));
    const host::TypeInfo* type = nullptr;
    host::Object& receiver = Receiver(go, a, type);
    const host::FieldInfo& field = NeedField(*type, NeedString(a, "field"));
    StepContext ctx(engine_);
    if (!field.read(receiver, Need(a, "value"), ctx)) Fail("cannot set " + type->name + "." + field.name + ": " + ctx.error());
  }
  void Click(const host::DataNode& a) {
    if (!a.IsScalar()) Fail("click is the path of an object with a Button");
    host::GameObject& go = NeedObject(engine_, a.scalar());
    // Buttons are reached by name, so the runner needs no part of the UI code.
    const host::TypeInfo* button = host::TypeRegistry::Get().Find("Button");
    if (!button) Fail("the engine has no Button type (the UI is not built in)");
    host::Component* c = go.GetComponent(*button);
    if (!c) Fail("'" + a.scalar() + "' has no Button", "a Button", "none");
    const host::OpInfo* click = button->FindOp("Click");
    if (!click) Fail("Button has no Click operation");
    Invoke(*c, *click, {});
  }
  void Press(const host::DataNode& a) { Scripted().Press(NeedKey(a)); }
  void Release(const host::DataNode& a) { Scripted().Release(NeedKey(a)); }
  void Tap(const host::DataNode& a) { Scripted().Tap(NeedKey(a)); }
  void Hold(const host::DataNode& a) {
    host::KeyCode key = NeedKey(Need(a, "key"));
    int frames = NeedInt(Need(a, "frames"), "frames");
    Scripted().Press(key);
    engine_.RunFrames(frames);
    Scripted().Release(key);
  }
  void Axis(const host::DataNode& a) {
    float v;
    if (!Need(a, "value").AsFloat(v)) Fail("the axis value is a number");
    Scripted().SetAxis(NeedString(a, "name"), v);
  }
  void ClearAxis(const host::DataNode& a) {
    if (!a.IsScalar()) Fail("clear_axis is an axis name");
    Scripted().ClearAxis(a.scalar());
  }
  void Move(const host::DataNode& a) {
    host::GameObject& go = NeedObject(engine_, NeedString(a, "object"));
    StepContext ctx(engine_);
    if (const host::DataNode* p = a.Find("position")) {
      host::Vector3 v;
      if (!host::FieldCodec<host::Vector3>::Read(v, *p, ctx)) Fail("position: " + ctx.error());
      go.transform().SetPosition(v);
    }
    if (const host::DataNode* r = a.Find("rotation")) {
      host::Vector3 e;
      if (!host::ReadFloats(&e.x, 3, *r, ctx, "rotation as Euler degrees")) Fail("rotation: " + ctx.error());
      go.transform().SetEulerAngles(e);
    }
  }
  void Ads(const host::DataNode& a) {
    std::string error;
    if (!host::ads::ApplyNetworkSetting(a, error)) Fail("ad network: " + error);
  }

  void ExpectScene(const host::DataNode& a) {
    host::Scene* s = engine_.activeScene();
    std::string found = s ? s->name() : "none";
    int index;
    if (a.AsInt(index)) {
      if (!s || s->buildIndex() != index)
        Fail("the current scene is " + found + " (build index " + std::to_string(s ? s->buildIndex() : -1) + ")",
             "build index " + a.scalar(), found);
      return;
    }
    if (!a.IsScalar()) Fail("expect_scene is a scene name or build index");
    if (found != a.scalar()) Fail("the current scene is " + found, a.scalar(), found);
  }
  void ExpectActive(const host::DataNode& a) {
    std::string path = NeedString(a, "object");
    bool want;
    if (!Need(a, "active").AsBool(want)) Fail("'active' is true or false");
    host::GameObject* go = FindByPath(engine_, path);
    bool self = false;
    if (const host::DataNode* s = a.Find("self")) s->AsBool(self);
    if (!go) {
      if (!want) return;  // not there counts as not shown
      Fail("no object '" + path + "'", path + " active", "no such object");
    }
    bool is = self ? go->activeSelf() : go->activeInHierarchy();
    if (is != want)
      Fail(path + " is " + (is ? "active" : "inactive"), path + (want ? " active" : " inactive"),
           is ? "active" : "inactive");
  }
  void CheckField(host::Object& receiver, const host::TypeInfo& type, const std::string& field,
                  const host::DataNode& want, double tolerance, const std::string& what) {
    const host::FieldInfo& f = NeedField(type, field);
    host::DataNode got = f.write(receiver);
    if (!SameValue(want, got, tolerance))
      Fail(what + " is " + got.ToString() + ", expected " + want.ToString(), want.ToString(), got.ToString());
  }
  void ExpectField(const host::DataNode& a) {
    std::string path = NeedString(a, "object");
    host::GameObject& go = NeedObject(engine_, path);
    const host::TypeInfo* type = nullptr;
    host::Object& receiver = Receiver(go, a, type);
    double tolerance = 1e-4;
    if (const host::DataNode* t = a.Find("tolerance")) tolerance = NeedNumber(*t, "tolerance");
    std::string field = NeedString(a, "field");
    CheckField(receiver, *type, field, Need(a, "value"), tolerance, path + " " + type->name + "." + field);
  }
  void ExpectText(const host::DataNode& a) {
    std::string path = NeedString(a, "object");
    host::GameObject& go = NeedObject(engine_, path);
    const host::TypeInfo* text = host::TypeRegistry::Get().Find("Text");
    if (!text) Fail("the engine has no Text type (the UI is not built in)");
    host::Component* c = go.GetComponent(*text);
    if (!c) Fail("'" + path + "' has no Text", "a Text", "none");
    const host::DataNode& want = Need(a, "text");
    host::DataNode got = NeedField(*text, "text").write(*c);
    std::string wantText = want.IsScalar() ? want.scalar() : "";
    if (got.scalar() != wantText)
      Fail("the label " + path + " reads \"" + got.scalar() + "\", expected \"" + wantText + "\"",
           "\"" + wantText + "\"", "\"" + got.scalar() + "\"");
  }
  // Counts the log lines of the level (if given) holding the fragment; `first` gets the first.
  size_t CountLog(const host::DataNode& a, std::string& fragment, std::string& levelName,
                  std::string* first = nullptr) {
    std::optional<host::LogLevel> level;
    if (a.IsScalar()) {
      fragment = a.scalar();
    } else {
      fragment = NeedString(a, "text");
      if (const host::DataNode* l = a.Find("level")) {
        levelName = l->scalar();
        if (levelName == "info") level = host::LogLevel::Info;
        else if (levelName == "warning") level = host::LogLevel::Warning;
        else if (levelName == "error") level = host::LogLevel::Error;
        else Fail("level is info, warning or error");
      }
    }
    size_t n = 0;
    for (const host::LogLine& line : session_.log().Lines())
      if ((!level || line.level == *level) && line.text.find(fragment) != std::string::npos) {
        if (n == 0 && first) *first = line.text;
        ++n;
      }
    return n;
  }
  void ExpectLog(const host::DataNode& a) {
    std::string fragment, level;
    size_t n = CountLog(a, fragment, level);
    int want = -1;
    if (a.IsMap())
      if (const host::DataNode* c = a.Find("count")) want = NeedInt(*c, "count");
    std::string what = (level.empty() ? "" : level + " ") + "log line with \"" + fragment + "\"";
    if (want >= 0 && static_cast<int>(n) != want)
      Fail(std::to_string(n) + " " + what + ", expected " + std::to_string(want), std::to_string(want) + " " + what,
           std::to_string(n));
    if (want < 0 && n == 0) Fail("no " + what, what, "none");
  }
  void ExpectNoLog(const host::DataNode& a) {
    std::string fragment, level, first;
    size_t n = CountLog(a, fragment, level, &first);
    const std::string what = (level.empty() ? "" : level + " ") + "log line with \"" + fragment + "\"";
    if (n > 0) Fail("found " + std::to_string(n) + " " + what + ", the first: " + first, "no " + what, first);
  }

  Session& session_;
  host::Engine& engine_;
  std::string file_;
};

}  // namespace

ScenarioResult ScenarioRunner::Run(const std::string& file) {
  ScenarioResult result;
  result.file = file;
  result.name = std::filesystem::path(file).stem().string();
  host::DataNode root;
  std::string error;
  auto fail = [&](const host::SourceLocation& at, std::string step, StepFailure f) {
    result.passed = false;
    result.line = at.line;
    result.column = at.column;
    result.step = std::move(step);
    result.expected = std::move(f.expected);
    result.found = std::move(f.found);
    result.message = at.ToString() + ": " + (result.step.empty() ? "" : result.step + ": ") + f.message;
    return result;
  };
  if (!host::ReadYamlFile(file, root, error)) {
    result.message = error;
    return result;
  }
  if (!root.IsMap() || !root.Find("steps") || !root.Find("steps")->IsSequence())
    return fail(root.where(), "", {"", "", "a scenario is a map with 'steps', a list of steps"});
  for (auto& [key, value] : root.entries())
    if (key != "name" && key != "assets" && key != "seed" && key != "dt" && key != "steps")
      return fail(value.where(), "", {"", "", "unknown key '" + key + "' (name, assets, seed, dt, steps)"});
  if (const host::DataNode* n = root.Find("name"); n && n->IsScalar()) result.name = n->scalar();

  CommonOptions options = options_;
  if (const host::DataNode* s = root.Find("seed")) {
    int seed;
    if (!s->AsInt(seed)) return fail(s->where(), "", {"", "", "seed is a whole number"});
    options.seed = static_cast<uint64_t>(seed);
  }
  if (const host::DataNode* d = root.Find("dt")) {
    double dt;
    if (!d->AsDouble(dt) || dt <= 0) return fail(d->where(), "", {"", "", "dt is a positive number of seconds"});
    options.dt = dt;
  }
  if (const host::DataNode* a = root.Find("assets")) {
    if (!a->IsScalar()) return fail(a->where(), "", {"", "", "assets is a folder path"});
    std::filesystem::path p = a->scalar();
    if (p.is_relative()) p = std::filesystem::path(file).parent_path() / p;
    options.assets = p.lexically_normal().string();
  }
  Session session(options, DataFolder::Temporary, echoLog_);
  Player player(session, file);
  const auto& steps = root.Find("steps")->items();
  result.stepsTotal = static_cast<int>(steps.size());
  for (const host::DataNode& step : steps) {
    std::string op;
    try {
      if (step.IsScalar()) {
        op = step.scalar();
        player.RunStep(op, host::DataNode());
      } else if (step.IsMap() && step.entries().size() == 1) {
        op = step.entries()[0].first;
        player.RunStep(op, step.entries()[0].second);
      } else {
        Fail("a step is a map with one key, the step's name (e.g. - frames: 10)");
      }
    } catch (const Failed& f) {
      for (const host::LogLine& line : session.log().Lines())
        if (line.level == host::LogLevel::Error) result.errorLog.push_back(line.text);
      return fail(step.where(), op, f.failure);
    }
    ++result.stepsRun;
  }
  result.passed = true;
  return result;
}

namespace {
std::string Json(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}
}  // namespace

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
    if (!r.passed) {
      out += ", \"failure\": {\"line\": " + std::to_string(r.line) + ", \"column\": " + std::to_string(r.column) +
             ", \"step\": " + Json(r.step) + ", \"expected\": " + Json(r.expected) + ", \"found\": " + Json(r.found) +
             ", \"message\": " + Json(r.message) + ", \"error_log\": [";
      for (size_t k = 0; k < r.errorLog.size(); ++k) out += (k ? ", " : "") + Json(r.errorLog[k]);
      out += "]}";
    }
    out += "}";
  }
  out += std::string("], \"passed\": ") + (all ? "true" : "false") + "}\n";
  return out;
}

}  // namespace strandfall
