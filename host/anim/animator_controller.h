#pragma once
// AnimatorController: the state machine an Animator runs, loaded from
// assets/animators/<name>.yaml. It declares parameters (float, int, bool, trigger), states
// (each showing one clip), the default state, and transitions from a state or from any state,
// each with parameter conditions, an optional exit time and a cross-fade duration.
//
//   ikPass: true                      # the Animator calls OnAnimatorIK on its object
//   parameters:
//     - {name: isWalking, type: Trigger}
//     - {name: speed, type: Float, default: 0}
//   defaultState: Idle
//   states:
//     - {name: Idle, clip: idle}
//     - {name: Walk, clip: walk, speed: 1.2}
//   transitions:
//     - from: AnyState                # or a state name
//       to: Walk
//       conditions: [{parameter: isWalking, mode: If}]
//       duration: 0.15                # seconds of cross-fade
//       hasExitTime: false            # when true, also waits for exitTime (normalized)
//       exitTime: 0.9
//       canTransitionToSelf: false    # any-state transitions only; default true
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/core/asset.h"
#include "host/core/data.h"

namespace host {

enum class AnimatorControllerParameterType { Float, Int, Bool, Trigger };
const char* ParameterTypeName(AnimatorControllerParameterType type);

struct AnimatorControllerParameter {
  std::string name;
  AnimatorControllerParameterType type = AnimatorControllerParameterType::Float;
  float defaultFloat = 0;
  int defaultInt = 0;
  bool defaultBool = false;
};

// If / IfNot test bools and triggers; Greater / Less test ints and floats; Equals / NotEqual ints.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
const char* ConditionModeName(AnimatorConditionMode mode);

struct AnimatorCondition {
  int parameter = -1;  // index into parameters()
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

struct AnimatorState {
  std::string name;
  std::string clip;     // one of AnimationClip::BuiltIn(); empty for a state without motion
  float length = 1.0f;  // seconds of one cycle of the clip (1 for an empty state)
  bool loop = true;
  float speed = 1.0f;  // playback multiplier
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;  // state index, or kAnyState
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.0f;  // normalized time of the source state
  float duration = 0.0f;  // seconds of cross-fade
  bool canTransitionToSelf = true;
  SourceLocation where;
};

class AnimatorController : public Asset {
 public:
  static constexpr const char* kAnyStateName = "AnyState";

  // Reads a controller; every problem goes to `errors` as "file:line:column: what". Returns
  // null when there was any error, so a broken asset is never half used.
  static std::unique_ptr<AnimatorController> FromData(const DataNode& root, std::vector<std::string>& errors);
  static std::unique_ptr<AnimatorController> LoadFile(const std::string& path, std::vector<std::string>& errors);
  static std::unique_ptr<AnimatorController> FromYamlText(const std::string& text, const std::string& label,
                                                          std::vector<std::string>& errors);
  // Checks every <folder>/*.yaml (for `validate`); returns how many files it read.
  static int ValidateFolder(const std::string& folder, std::vector<std::string>& errors);

  const std::vector<AnimatorControllerParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  // Any-state transitions first, then per-state ones, each group in authored order.
  const std::vector<AnimatorTransition>& anyStateTransitions() const { return anyTransitions_; }
  const std::vector<AnimatorTransition>& transitionsFrom(int state) const { return stateTransitions_[state]; }
  int defaultState() const { return defaultState_; }
  bool ikPass() const { return ikPass_; }
  void SetIKPass(bool on) { ikPass_ = on; }

  int FindParameter(const std::string& name) const;  // -1 when absent
  int FindState(const std::string& name) const;      // -1 when absent

  // Building in code (tests, generated rigs). Names must be unique; returns the index.
  int AddParameter(const std::string& name, AnimatorControllerParameterType type);
  int AddParameter(AnimatorControllerParameter parameter);
  int AddState(const std::string& name, const std::string& clip, float speed = 1.0f);
  void AddTransition(AnimatorTransition transition);
  void SetDefaultState(int state) { defaultState_ = state; }

 private:
  std::vector<AnimatorControllerParameter> parameters_;
  std::unordered_map<std::string, int> parameterIndex_;
  std::vector<AnimatorState> states_;
  std::unordered_map<std::string, int> stateIndex_;
  std::vector<AnimatorTransition> anyTransitions_;
  std::vector<std::vector<AnimatorTransition>> stateTransitions_;
  int defaultState_ = 0;
  bool ikPass_ = false;
};

}  // namespace host
