#pragma once
// ScenarioPlayer: runs the steps of one scenario file against one session. The steps live in
// groups, one file each: scenario_steps_act.cpp (what a scenario does), scenario_steps_expect.cpp
// (what it checks of scenes, prefs and the log) and scenario_steps_media.cpp (audio, animators,
// materials, render settings and ads). Every frame a step runs goes through RunFrame, which
// enforces the file's and the step's timeout.
#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "host/core/type_registry.h"
#include "scenario_values.h"
#include "scenario_variables.h"
#include "scenario_watchdog.h"
#include "session.h"

namespace strandfall {

// A failed step with where it is; `context` says which pass of a repeat it was in.
struct StepFailed {
  std::string op;
  host::SourceLocation at;
  StepFailure failure;
  std::string context;
};

class ScenarioPlayer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  ScenarioPlayer(Session& session, std::string file, std::string assetsRoot, ScenarioWatchdog& watchdog);

  // Runs a list of steps; throws StepFailed at the first that fails. `onTopStep` counts the
  // steps of the file itself that passed.
  void RunSteps(const host::DataNode& steps, const ScenarioVariables& vars, int* passedTopSteps = nullptr);
  void SetFileDeadline(TimePoint deadline, double seconds) {
    fileDeadline_ = deadline;
    fileSeconds_ = seconds;
  }
  const std::vector<std::string>& printed() const { return printed_; }

 private:
  using StepFn = void (ScenarioPlayer::*)(const host::DataNode&);
  static const std::map<std::string, StepFn>& Steps();
  void RunStep(const host::DataNode& step, const ScenarioVariables& vars);
  // The step's name (into `op`), its arguments, and its own timeout (applied here).
  const host::DataNode* ReadStepHead(const host::DataNode& step, const ScenarioVariables& vars, std::string& op);
  // repeat: its keys checked, then every pass of its steps.
  void RunRepeat(const host::DataNode& args, const ScenarioVariables& vars);
  // The variables of each pass: a counter for times, a row's names for each.
  std::vector<ScenarioVariables> RepeatPasses(const host::DataNode& args, const ScenarioVariables& vars);

  // One frame; fails the step once its time is up.
  void RunFrame();
  void RunFrames(long long frames);

  // Shared argument readers.
  host::GameObject& NeedObject(const std::string& path);
  host::Object& Receiver(host::GameObject& go, const host::DataNode& args, const host::TypeInfo*& type);
  static const host::DataNode& Need(const host::DataNode& args, const char* key);
  static std::string NeedString(const host::DataNode& args, const char* key);
  static double ToleranceOf(const host::DataNode& args);
  // Checks `want` against `got`; the message reads "<what> is <got>, expected <want>".
  static void Expect(const host::DataNode& want, const host::DataNode& got, double tolerance, const std::string& what);
  std::string ResolveSceneFile(const host::DataNode& file) const;

  // scenario_steps_act.cpp
  void SetPref(const host::DataNode& a);
  void DeletePref(const host::DataNode& a);
  void Load(const host::DataNode& a);
  void Frames(const host::DataNode& a);
  void GameSeconds(const host::DataNode& a);
  void RealSeconds(const host::DataNode& a);
  void Call(const host::DataNode& a);
  void Set(const host::DataNode& a);
  void Click(const host::DataNode& a);
  void Press(const host::DataNode& a);
  void Release(const host::DataNode& a);
  void Tap(const host::DataNode& a);
  void Hold(const host::DataNode& a);
  void Axis(const host::DataNode& a);
  void ClearAxis(const host::DataNode& a);
  void Move(const host::DataNode& a);
  void Ads(const host::DataNode& a);
  void SetTimeScale(const host::DataNode& a);
  void Print(const host::DataNode& a);

  // scenario_steps_expect.cpp
  void ExpectScene(const host::DataNode& a);
  void ExpectActive(const host::DataNode& a);
  void ExpectField(const host::DataNode& a);
  void ExpectText(const host::DataNode& a);
  void ExpectPref(const host::DataNode& a);
  void ExpectLog(const host::DataNode& a);
  void ExpectNoLog(const host::DataNode& a);
  void ExpectLogOrder(const host::DataNode& a);
  void ExpectCount(const host::DataNode& a);
  void ExpectAbsent(const host::DataNode& a);
  void ExpectTimeScale(const host::DataNode& a);
  size_t CountLog(const host::DataNode& a, std::string& what, std::string* first = nullptr);

  // scenario_steps_media.cpp
  void ExpectAudio(const host::DataNode& a);
  void ExpectAnimator(const host::DataNode& a);
  void ExpectMaterial(const host::DataNode& a);
  void ExpectRenderSettings(const host::DataNode& a);
  void ExpectAd(const host::DataNode& a);

  Session& session_;
  host::Engine& engine_;
  std::string file_;
  std::string assetsRoot_;
  ScenarioWatchdog& watchdog_;
  host::SourceLocation stepAt_;  // the running step, for print
  TimePoint fileDeadline_ = TimePoint::max();
  double fileSeconds_ = 0;
  TimePoint stepDeadline_ = TimePoint::max();
  double stepSeconds_ = 0;
  std::vector<std::string> printed_;
};

}  // namespace strandfall
