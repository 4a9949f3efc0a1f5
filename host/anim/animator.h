#pragma once
// Animator: runs an AnimatorController on its object. Game code writes parameters (floats,
// ints, bools, triggers); once per frame the animation pass advances the current state's clip
// and takes the first transition whose conditions hold, consuming the triggers it tested. A
// trigger stays set until a transition consumes it or it is reset. Writing a parameter the
// controller does not declare logs one warning naming the object and changes nothing.
//
// When the controller asks for an IK pass, the engine calls OnAnimatorIK(0) on the behaviours
// of this object after LateUpdate; the look-at and limb goals set there stay until changed and
// are what the renderer reads.
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include "host/anim/animator_controller.h"
#include "host/anim/rig_pose.h"
#include "host/core/behaviour.h"
#include "host/core/field_codec.h"
#include "host/core/math.h"
#include "host/core/type_registry.h"

namespace host {

enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 2 };  // game time, or real time

class Animator : public Behaviour {
 public:
  Animator() = default;
  // A copy (Instantiate) takes the authored settings and starts fresh in the default state.
  Animator(const Animator& other);
  ~Animator() override;

  Ref<AnimatorController> runtimeAnimatorController;
  float speed = 1.0f;  // playback multiplier; negative values count as 0
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // Parameters.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  void SetBool(const std::string& name, bool value);  // also sets or clears a trigger
  bool GetBool(const std::string& name);
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name);
  void SetFloat(const std::string& name, float value);
  float GetFloat(const std::string& name);
  bool HasParameter(const std::string& name);
  // Back to the controller's defaults, triggers cleared.
  void ResetParameters();

  // States.
  const std::string& currentStateName();  // "" without a controller
  const std::string& currentClipName();
  float normalizedTime();  // cycles of the current state's clip since it began
  bool IsInTransition();
  const std::string& nextStateName();  // "" when not in a transition
  float nextNormalizedTime();
  float transitionProgress();  // 0 to 1 during a cross-fade, else 0
  // Jumps to a state at once (no cross-fade); an unknown name logs a warning.
  void Play(const std::string& stateName);
  // The rig pose of this frame (cross-fades blended).
  RigPose pose();
  bool hasController() const { return runtimeAnimatorController.get() != nullptr; }

  // IK goals, normally set in OnAnimatorIK. Weights are clamped to [0, 1].
  void SetLookAtPosition(const Vector3& position);
  // As the usual engine call: overall weight, then body, head, eyes and clamp weights.
  void SetLookAtWeight(float weight, float bodyWeight = 0.0f, float headWeight = 1.0f, float eyesWeight = 0.0f,
                       float clampWeight = 0.5f);
  void SetIKPosition(AvatarIKGoal goal, const Vector3& position);
  void SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation);
  void SetIKPositionWeight(AvatarIKGoal goal, float weight);
  void SetIKRotationWeight(AvatarIKGoal goal, float weight);
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return goals_[Index(goal)].position; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return goals_[Index(goal)].rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return goals_[Index(goal)].rotationWeight; }
  Vector3 lookAtPosition() const { return lookAt_.position; }
  float lookAtWeight() const { return lookAt_.weight; }
  float lookAtHeadWeight() const { return lookAt_.head; }
  float lookAtBodyWeight() const { return lookAt_.body; }
  // The controller asks for an IK pass and the animator is playing it.
  bool ikPassEnabled() const;

  void OnEnable() override;
  void OnDisable() override;

  // Called by the animation pass: advances by `gameSeconds` (or the real-time step in
  // UnscaledTime mode) and takes at most one transition.
  void Advance(double gameSeconds, double realSeconds);

  static void Reflect(TypeBuilder<Animator>& t);

 private:
  struct Param {
    AnimatorControllerParameterType type;
    float f = 0;
    int i = 0;
    bool b = false;
  };
  struct Playing {
    int state = -1;
    float time = 0;  // normalized
  };
  struct Goal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0;
    float rotationWeight = 0;
  };
  struct LookAt {
    Vector3 position;
    float weight = 0, body = 0, head = 1, eyes = 0, clamp = 0.5f;
  };

  static int Index(AvatarIKGoal goal) {
    int i = static_cast<int>(goal);
    if (i < 0 || i > 3) throw std::out_of_range("unknown IK goal " + std::to_string(i));
    return i;
  }
  // Rebinds when the controller field changed since the last call; false without a controller.
  bool Bind();
  // The parameter of that name and type, or null after a warning.
  Param* Lookup(const std::string& name, AnimatorControllerParameterType type, const char* operation);
  void Warn(const std::string& key, const std::string& message);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, float before, float after) const;
  void Take(const AnimatorTransition& t);
  float StepOf(int state, float seconds) const;

  Ref<AnimatorController> bound_;  // the controller params_ and the states were built for
  std::vector<Param> params_;
  Playing current_;
  Playing next_;
  float fadeElapsed_ = 0;   // seconds into the cross-fade
  float fadeDuration_ = 0;  // seconds; 0 when not fading
  std::unordered_set<std::string> warned_;
  Goal goals_[4];
  LookAt lookAt_;
};

}  // namespace host

template <>
struct host::EnumNames<host::AnimatorUpdateMode> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{{"Normal", 0}, {"UnscaledTime", 2}};
    return &names;
  }
};
template <>
struct host::EnumNames<host::AvatarIKGoal> {
  static const std::vector<std::pair<std::string, int>>* Get() {
    static const std::vector<std::pair<std::string, int>> names{
        {"LeftFoot", 0}, {"RightFoot", 1}, {"LeftHand", 2}, {"RightHand", 3}};
    return &names;
  }
};
