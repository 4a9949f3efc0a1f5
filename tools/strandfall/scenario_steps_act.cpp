// The steps that act: preferences, loading, running frames, calls, input, the ad network,
// the time scale, and print.
#include <filesystem>

#include "host/ads/ad_network.h"
#include "host/core/event_hook.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/input/input_system.h"
#include "host/input/key_code.h"
#include "host/prefs/preference_store.h"
#include "host/scene/scene.h"
#include "host/scene/scene_service.h"
#include "scenario_context.h"
#include "scenario_player.h"

namespace strandfall {

namespace {

// Carries out the acting steps of a scenario. Each method checks the shape of its step's argument
// node, resolves the key, object or type it names, and then changes the engine through the host
// API. Bad arguments and refused actions end in Fail or FailAt, and the lines after those calls
// count on them not returning. Load, Frames, GameSeconds, RealSeconds and Hold run frames; the
// other steps act between frames, so per-frame game code needs a later step that runs frames
// before it can respond.
constexpr int kMostFrames = 10000000;         // one step; far beyond any play test
// Measured from the last moment game time moved, not from the start of the step: two pauses of 400
// s with play between them pass, one of 601 s fails.
constexpr double kLongestStandStill = 600.0;  // real seconds game time may hold inside one game_seconds step

host::KeyCode NeedKey(const host::DataNode& n) {
  if (!n.IsScalar()) FailAt(n, "a key is named like W, Space, LeftControl or F12");
  auto key = host::KeyCodeFromName(n.scalar());
  if (!key) FailAt(n, "unknown key '" + n.scalar() + "'");
  return *key;
}

// Looked up on each call instead of being kept in a static, because each run has its own fresh
// engine and a kept reference could outlive the one it came from.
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

// Turns a std::exception from game code into an ordinary step failure with its text. Fail is
// called in the handler, outside the try block, so whatever it throws is not caught here again.
void Invoke(host::Object& receiver, const host::OpInfo& op, const host::Value& arg) {
  try {
    op.call(receiver, arg);
  } catch (const std::exception& e) {
    Fail(std::string("the operation threw: ") + e.what());
  }
}

}  // namespace

// Entries are checked and stored one by one, so a bad value ends the step with the keys before it
// already written: {a: 1, b: x} leaves a at 1. An empty map is refused, since it would check and
// change nothing.
void ScenarioPlayer::SetPref(const host::DataNode& a) {
  if (!a.IsMap() || a.entries().empty()) Fail("set_pref is a map of keys to whole numbers");
  for (auto& [key, value] : a.entries())
    Prefs().SetInt(key, NeedWhole(value, "the value of " + key, INT32_MIN, INT32_MAX));
}

// Takes one key or a list. An empty list is accepted and deletes nothing; a list item that is not
// a text stops the step after the keys before it are gone.
void ScenarioPlayer::DeletePref(const host::DataNode& a) {
  if (a.IsScalar()) return Prefs().DeleteKey(a.scalar());
  if (!a.IsSequence()) Fail("delete_pref is a key or a list of keys");
  for (auto& k : a.items()) {
    if (!k.IsScalar()) FailAt(k, "a key is a text");
    Prefs().DeleteKey(k.scalar());
  }
}

// The order of the branches matters: AsInt is tried before the plain name, so a text that reads as
// a whole number is taken as a build index. Each branch also works out the name the scene should
// have, which is compared with the active scene after the switch.
void ScenarioPlayer::Load(const host::DataNode& a) {
  auto& scenes = engine_.Get<host::SceneService>();
  bool ok = false;
  int index;
  std::string name;
  if (a.IsMap() && a.Find("file")) {
    std::string path = ResolveSceneFile(*a.Find("file"));
    ok = scenes.LoadSceneFile(path);
    // The expected name is the file name without folder and extension, so levels/dock.scene must
    // give a scene called dock.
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
  RunFrame();
  host::Scene* now = engine_.activeScene();
  // An accepted request is not yet a loaded scene, as loading can still go wrong during the frame
  // above. Comparing names catches that case.
  if (!now || now->name() != name) {
    std::string why;
    // Later matches overwrite earlier ones, so the message quotes the last error line that
    // mentions the scene.
    for (const host::LogLine& line : session_.log().Lines())
      if (line.level == host::LogLevel::Error && line.text.find(name) != std::string::npos) why = line.text;
    Fail("scene " + name + " did not load" + (why.empty() ? "" : ": " + why), name, now ? now->name() : "none");
  }
}

void ScenarioPlayer::Frames(const host::DataNode& a) { RunFrames(NeedWhole(a, "frames", 0, kMostFrames)); }

void ScenarioPlayer::GameSeconds(const host::DataNode& a) {
  double seconds = NeedBounded(a, "game_seconds", 0, kSecondsInADay);
  // A fixed end point on the game clock, so uneven frame lengths do not add up to a drift. The
  // last frame may still carry the clock past it.
  double target = engine_.clock().time() + seconds;
  // Game time may hold for a while inside one step (a full-screen ad pauses the game until it
  // closes); held for ten minutes of real time, nothing in this step will start it again.
  double lastGameTime = engine_.clock().time();
  double stillSince = engine_.clock().realtimeSinceStartup();
  // The 1e-9 keeps rounding from costing an extra frame: with a target of 1.0, a clock at
  // 0.9999999999 counts as there. With 0 seconds no frame runs.
  for (int i = 0; engine_.clock().time() + 1e-9 < target; ++i) {
    double now = engine_.clock().realtimeSinceStartup();
    if (engine_.clock().time() > lastGameTime) {
      lastGameTime = engine_.clock().time();
      stillSince = now;
    }
    // The frame cap covers a clock that does move but in steps too small to arrive; the other test
    // covers one that has stopped. The message works out the time passed: started at 7 for 5 s,
    // the target is 12, and at 9 it reports 5 - (12 - 9) = 2.
    if (i == kMostFrames || now - stillSince > kLongestStandStill)
      Fail("game time stood still: " + std::to_string(seconds - (target - engine_.clock().time())) + " of " +
               a.scalar() + " s passed in " + std::to_string(i) + " frames (time scale " +
               std::to_string(engine_.clock().timeScale()) + ")",
           a.scalar() + " s of game time", "game time paused");
    RunFrame();
  }
}

// Waits on the real-time clock, so it can sit out a stretch in which game time is paused. It has
// no stand-still check of its own and relies on frames moving that clock.
void ScenarioPlayer::RealSeconds(const host::DataNode& a) {
  double seconds = NeedBounded(a, "real_seconds", 0, kSecondsInADay);
  double target = engine_.clock().realtimeSinceStartup() + seconds;
  while (engine_.clock().realtimeSinceStartup() + 1e-9 < target) RunFrame();
}

void ScenarioPlayer::Call(const host::DataNode& a) {
  host::GameObject& go = NeedObject(NeedString(a, "object"));
  const host::TypeInfo* type = nullptr;
  host::Object& receiver = Receiver(go, a, type);
  std::string opName = NeedString(a, "op");
  const host::OpInfo* op = type->FindOp(opName);
  if (!op) Fail("unknown operation '" + opName + "' on " + type->name);
  ScenarioContext ctx(engine_);
  // Stands in for a missing arg, which leaves it to ReadArgument to decide from the operation
  // whether it can do without one.
  static const host::DataNode kNone;
  const host::DataNode* arg = a.Find("arg");
  host::Value value;
  if (!host::ReadArgument(*op, arg ? *arg : kNone, ctx, value)) Fail("wrong argument: " + ctx.error());
  Invoke(receiver, *op, value);
}

// The field's read goes from the node into the object, and its write, used by Print, goes the
// other way. The name is looked up whole, without SplitFieldPath, so a part such as position.y is
// not split off here.
void ScenarioPlayer::Set(const host::DataNode& a) {
  host::GameObject& go = NeedObject(NeedString(a, "object"));
  const host::TypeInfo* type = nullptr;
  host::Object& receiver = Receiver(go, a, type);
  std::string name = NeedString(a, "field");
  const host::FieldInfo* field = type->FindField(name);
  if (!field) Fail("unknown field '" + name + "' on " + type->name);
  ScenarioContext ctx(engine_);
  if (!field->read(receiver, Need(a, "value"), ctx))
    Fail("cannot set " + type->name + "." + field->name + ": " + ctx.error());
}

void ScenarioPlayer::Click(const host::DataNode& a) {
  if (!a.IsScalar()) Fail("click is the path of an object with a Button");
  host::GameObject& go = NeedObject(a.scalar());
  // Buttons are reached by name, so the runner needs no part of the UI code.
  const host::TypeInfo* button = host::TypeRegistry::Get().Find("Button");
  if (!button) Fail("the engine has no Button type (the UI is not built in)");
  host::Component* c = go.GetComponent(*button);
  if (!c) Fail("'" + a.scalar() + "' has no Button", "a Button", "none");
  const host::OpInfo* click = button->FindOp("Click");
  if (!click) Fail("Button has no Click operation");
  Invoke(*c, *click, {});
}

void ScenarioPlayer::Press(const host::DataNode& a) { Scripted().Press(NeedKey(a)); }
void ScenarioPlayer::Release(const host::DataNode& a) { Scripted().Release(NeedKey(a)); }
void ScenarioPlayer::Tap(const host::DataNode& a) { Scripted().Tap(NeedKey(a)); }

// Both arguments are checked before the key goes down, so a bad frame count leaves no key pressed.
// With 0 frames the press and release come with no frame between them.
void ScenarioPlayer::Hold(const host::DataNode& a) {
  host::KeyCode key = NeedKey(Need(a, "key"));
  int frames = NeedWhole(Need(a, "frames"), "frames", 0, kMostFrames);
  Scripted().Press(key);
  RunFrames(frames);
  Scripted().Release(key);
}

void ScenarioPlayer::Axis(const host::DataNode& a) {
  double v = NeedBounded(Need(a, "value"), "the axis value", -1000, 1000);
  Scripted().SetAxis(NeedString(a, "name"), static_cast<float>(v));
}

void ScenarioPlayer::ClearAxis(const host::DataNode& a) {
  if (!a.IsScalar()) Fail("clear_axis is an axis name");
  Scripted().ClearAxis(a.scalar());
}

void ScenarioPlayer::Move(const host::DataNode& a) {
  host::GameObject& go = NeedObject(NeedString(a, "object"));
  // Bounds each component before it is converted. How many components there are is left to the
  // readers below.
  auto finite = [](const host::DataNode& v, const char* what) {
    if (!v.IsSequence()) FailAt(v, std::string(what) + " is [x, y, z]");
    for (const host::DataNode& c : v.items()) NeedBounded(c, what, -1e7, 1e7);
  };
  ScenarioContext ctx(engine_);
  if (const host::DataNode* p = a.Find("position")) {
    finite(*p, "position");
    host::Vector3 v;
    if (!host::FieldCodec<host::Vector3>::Read(v, *p, ctx)) FailAt(*p, "position: " + ctx.error());
    // Applied before rotation is looked at, so a bad rotation fails the step with the object
    // already moved.
    go.transform().SetPosition(v);
  }
  if (const host::DataNode* r = a.Find("rotation")) {
    finite(*r, "rotation");
    host::Vector3 e;
    // Fills three floats starting at e.x, which relies on x, y and z lying next to each other in
    // Vector3.
    if (!host::ReadFloats(&e.x, 3, *r, ctx, "rotation as Euler degrees")) FailAt(*r, "rotation: " + ctx.error());
    go.transform().SetEulerAngles(e);
  }
}

void ScenarioPlayer::Ads(const host::DataNode& a) {
  std::string error;
  if (!host::ads::ApplyNetworkSetting(a, error)) Fail("ad network: " + error);
}

void ScenarioPlayer::SetTimeScale(const host::DataNode& a) {
  engine_.clock().SetTimeScale(NeedBounded(a, "set_time_scale", 0, 100));
}

// Has three forms: an object alone gives its state, component types and children; with component
// and field it gives one value; with component alone it gives one line for each entry in the
// type's fields.
void ScenarioPlayer::Print(const host::DataNode& a) {
  std::string path = a.IsScalar() ? a.scalar() : NeedString(a, "object");
  host::GameObject& go = NeedObject(path);
  std::string at = stepAt_.ToString() + ": ";
  const host::DataNode* c = a.IsMap() ? a.Find("component") : nullptr;
  if (!c) {
    std::string types;
    for (const auto& comp : go.components()) types += (types.empty() ? "" : ", ") + comp->type()->name;
    std::string children;
    for (const host::Transform* t : go.transform().children())
      children += (children.empty() ? "" : ", ") + t->gameObject().name();
    printed_.push_back(at + path + (go.activeInHierarchy() ? " (active)" : " (inactive)") + ": " + types +
                       (children.empty() ? "" : "; children: " + children));
    return;
  }
  const host::TypeInfo* type = nullptr;
  host::Object& receiver = Receiver(go, a, type);
  if (const host::DataNode* f = a.Find("field")) {
    if (!f->IsScalar()) FailAt(*f, "'field' is a field name, like position or position.y");
    // A path like position.y is split so that the type is asked for position and PickComponent
    // then takes y from the written value.
    FieldPath fp = SplitFieldPath(f->scalar());
    const host::FieldInfo* field = type->FindField(fp.field);
    if (!field) FailAt(*f, "unknown field '" + fp.field + "' on " + type->name);
    printed_.push_back(at + path + " " + type->name + "." + fp.text + " = " +
                       PickComponent(field->write(receiver), fp).ToString());
    return;
  }
  for (const host::FieldInfo& field : type->fields)
    printed_.push_back(at + path + " " + type->name + "." + field.name + " = " + field.write(receiver).ToString());
}

}  // namespace strandfall
