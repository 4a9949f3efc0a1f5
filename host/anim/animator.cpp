/*
 * Plays a controller's state graph: Advance moves the current playhead, carries on any cross-fade,
 * and then takes at most one transition whose conditions and exit time hold. Parameter and state
 * access goes through Bind, which starts over when the assigned controller changes, so params_
 * lines up by index with the bound controller's parameters. Game code writes parameters and
 * Advance reads them later, so a set trigger waits for a transition that tests it. Playheads count
 * cycles, not seconds: 1 is one full length of the state.
 */
#include "host/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "host/anim/animation_system.h"
#include "host/core/log.h"

namespace host {

namespace {
const std::string kEmpty;
// NaN is handled first, because its comparisons are false and clamp would pass it on.
float Weight(float w) { return std::isnan(w) ? 0.0f : std::clamp(w, 0.0f, 1.0f); }
}  // namespace

// A copy takes over the settings but not the running state: it starts unbound and sets itself up
// from the controller's defaults on first use.
Animator::Animator(const Animator& other)
    : Behaviour(other),
      runtimeAnimatorController(other.runtimeAnimatorController),
      speed(other.speed),
      updateMode(other.updateMode) {}

Animator::~Animator() = default;

void Animator::OnEnable() {
  if (AnimationSystem* system = AnimationSystem::Find()) system->Add(*this);
}

// Only the registration ends. Parameters and playheads are kept, so an animator that is enabled
// again goes on where it stopped.
void Animator::OnDisable() {
  if (AnimationSystem* system = AnimationSystem::Find()) system->Remove(*this);
}

// ---- binding and parameters ------------------------------------------------------------------

bool Animator::Bind() {
  AnimatorController* c = runtimeAnimatorController.get();
  // An unchanged controller costs no more than this check, so Bind can open each access.
  if (c && c == bound_.get()) return true;
  if (!c && !bound_) return false;
  // A new controller (or none): start over from its defaults, as a freshly loaded animator does.
  bound_ = c;
  params_.clear();
  current_ = {};
  next_ = {};
  fadeElapsed_ = fadeDuration_ = 0;
  // Warnings depend on the controller, so a new one may report the same names again.
  warned_.clear();
  if (!c) return false;
  for (const auto& p : c->parameters()) params_.push_back({p.type, p.defaultFloat, p.defaultInt, p.defaultBool});
  // A default outside the list moves to its nearest end: with three states, 7 becomes 2. Without
  // states, current_.state stays negative, which the methods below read as nothing playing.
  if (!c->states().empty()) current_.state = std::clamp(c->defaultState(), 0, static_cast<int>(c->states().size()) - 1);
  return true;
}

void Animator::Warn(const std::string& key, const std::string& message) {
  // Once per animator and parameter: game code writes parameters every frame, and one line
  // says all there is to say.
  if (!warned_.insert(key).second) return;
  std::string who = attached() ? transform().path() : std::string("<detached>");
  Debug::LogWarning("Animator on '" + who + "': " + message);
}

// Shared entry of the parameter setters and getters. Null means that the access is ignored after a
// warning: setters then change nothing, and getters return false or 0.
Animator::Param* Animator::Lookup(const std::string& name, AnimatorControllerParameterType type,
                                  const char* operation) {
  if (!Bind()) {
    // The line break keeps this key apart from the plain parameter names used below. Play shares
    // the key, so a missing controller is reported once for both.
    Warn("\n", std::string("no animator controller is assigned; ") + operation + "(\"" + name + "\") is ignored");
    return nullptr;
  }
  int index = bound_->FindParameter(name);
  if (index < 0) {
    Warn(name, "parameter '" + name + "' does not exist in controller '" + bound_->name() + "'");
    return nullptr;
  }
  Param& p = params_[static_cast<size_t>(index)];
  using T = AnimatorControllerParameterType;
  // A trigger lives in the same flag as a Bool, so SetBool and GetBool accept it; SetTrigger on a
  // Bool is refused.
  bool fits = p.type == type || (type == T::Bool && p.type == T::Trigger);
  if (!fits) {
    // The requested type is part of the key: using a Bool as Int and as Float gives two warnings,
    // and repeats give none.
    Warn(name + "\n" + ParameterTypeName(type), "parameter '" + name + "' is a " + ParameterTypeName(p.type) +
                                                    ", not a " + ParameterTypeName(type) + " (" + operation +
                                                    " ignored)");
    return nullptr;
  }
  return &p;
}

void Animator::SetTrigger(const std::string& name) {
  if (Param* p = Lookup(name, AnimatorControllerParameterType::Trigger, "SetTrigger")) p->b = true;
}

void Animator::ResetTrigger(const std::string& name) {
  if (Param* p = Lookup(name, AnimatorControllerParameterType::Trigger, "ResetTrigger")) p->b = false;
}

void Animator::SetBool(const std::string& name, bool value) {
  if (Param* p = Lookup(name, AnimatorControllerParameterType::Bool, "SetBool")) p->b = value;
}

bool Animator::GetBool(const std::string& name) {
  Param* p = Lookup(name, AnimatorControllerParameterType::Bool, "GetBool");
  return p && p->b;
}

void Animator::SetInteger(const std::string& name, int value) {
  if (Param* p = Lookup(name, AnimatorControllerParameterType::Int, "SetInteger")) p->i = value;
}

int Animator::GetInteger(const std::string& name) {
  Param* p = Lookup(name, AnimatorControllerParameterType::Int, "GetInteger");
  return p ? p->i : 0;
}

void Animator::SetFloat(const std::string& name, float value) {
  if (Param* p = Lookup(name, AnimatorControllerParameterType::Float, "SetFloat")) p->f = value;
}

float Animator::GetFloat(const std::string& name) {
  Param* p = Lookup(name, AnimatorControllerParameterType::Float, "GetFloat");
  return p ? p->f : 0.0f;
}

// Asks without a warning, unlike the getters.
bool Animator::HasParameter(const std::string& name) { return Bind() && bound_->FindParameter(name) >= 0; }

// Restores values only; the playing state and any fade go on.
void Animator::ResetParameters() {
  if (!Bind()) return;
  const auto& defs = bound_->parameters();
  for (size_t i = 0; i < defs.size(); ++i)
    params_[i] = {defs[i].type, defs[i].defaultFloat, defs[i].defaultInt, defs[i].defaultBool};
}

// ---- states ----------------------------------------------------------------------------------

const std::string& Animator::currentStateName() {
  if (!Bind() || current_.state < 0) return kEmpty;
  return bound_->states()[static_cast<size_t>(current_.state)].name;
}

const std::string& Animator::currentClipName() {
  if (!Bind() || current_.state < 0) return kEmpty;
  return bound_->states()[static_cast<size_t>(current_.state)].clip;
}

float Animator::normalizedTime() { return Bind() ? current_.time : 0.0f; }

bool Animator::IsInTransition() { return Bind() && next_.state >= 0; }

const std::string& Animator::nextStateName() {
  if (!Bind() || next_.state < 0) return kEmpty;
  return bound_->states()[static_cast<size_t>(next_.state)].name;
}

float Animator::nextNormalizedTime() { return IsInTransition() ? next_.time : 0.0f; }

float Animator::transitionProgress() {
  // A fade without a duration reads as 0 here instead of dividing by zero.
  if (!IsInTransition() || fadeDuration_ <= 0) return 0.0f;
  return std::clamp(fadeElapsed_ / fadeDuration_, 0.0f, 1.0f);
}

void Animator::Play(const std::string& stateName) {
  if (!Bind()) {
    Warn("\n", "no animator controller is assigned; Play(\"" + stateName + "\") is ignored");
    return;
  }
  int s = bound_->FindState(stateName);
  if (s < 0) {
    Warn("\nstate " + stateName, "state '" + stateName + "' does not exist in controller '" + bound_->name() + "'");
    return;
  }
  // Cuts to the start of the state and drops any fade, so a call for the state already playing
  // starts it over. Parameters keep their values, waiting triggers included.
  current_ = {s, 0.0f};
  next_ = {};
  fadeElapsed_ = fadeDuration_ = 0;
}

RigPose Animator::pose() {
  if (!Bind() || current_.state < 0) return {};
  const auto& states = bound_->states();
  RigPose p = SampleRigPose(states[static_cast<size_t>(current_.state)].clip, current_.time);
  // During a fade the blend receives the share that has passed: 0.1 of 0.4 seconds gives 0.25.
  if (next_.state >= 0)
    p = BlendRigPose(p, SampleRigPose(states[static_cast<size_t>(next_.state)].clip, next_.time), transitionProgress());
  return p;
}

// Converts seconds to cycles: 0.5 seconds at state speed 2 and length 4 gives 0.25. A state of
// length 0 stands still.
float Animator::StepOf(int state, float seconds) const {
  const AnimatorState& s = bound_->states()[static_cast<size_t>(state)];
  return s.length > 0 ? seconds * s.speed / s.length : 0.0f;
}

// The conditions are joined by "and"; with none, the answer is true and the exit time alone
// decides.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    const Param& p = params_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    float v = p.type == AnimatorControllerParameterType::Int ? static_cast<float>(p.i) : p.f;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.b;
        break;
      case AnimatorConditionMode::IfNot:
        ok = !p.b;
        break;
      case AnimatorConditionMode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = v < c.threshold;
        break;
      case AnimatorConditionMode::Equals:
        // Equality is tested on whole numbers: the threshold loses its fraction, so 2.7 matches 2.
        ok = p.i == static_cast<int>(c.threshold);
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.i != static_cast<int>(c.threshold);
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, float before, float after) const {
  if (!t.hasExitTime) return true;
  const AnimatorState& s = bound_->states()[static_cast<size_t>(current_.state)];
  // Here the exit time is a point on the total count of cycles and stays reached: 2.5 in a looping
  // state is passed halfway through the third cycle.
  if (!s.loop || t.exitTime >= 1.0f) return after >= t.exitTime;
  // A looping state offers an exit time below 1 once per cycle: the transition fires when the
  // playhead passes that point while its conditions hold, not later in the same cycle.
  float k = std::max(0.0f, std::floor(before - t.exitTime) + 1.0f);
  // k is the cycle whose exit point comes next after before. With exitTime 0.75, a step from 1.7
  // to 1.8 gives k = 1 and reaches 1.75; a step from 1.8 to 1.9 gives k = 2 and falls short of
  // 2.75.
  return k + t.exitTime <= after;
}

void Animator::Take(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions) {
    Param& p = params_[static_cast<size_t>(c.parameter)];
    // Taking the transition uses up the triggers it tests; Bools and other triggers keep their
    // values.
    if (p.type == AnimatorControllerParameterType::Trigger) p.b = false;
  }
  if (t.duration <= 0) {
    current_ = {t.to, 0.0f};
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
  } else {
    // The old state stays current during the fade, so currentStateName does not change until
    // Advance ends it.
    next_ = {t.to, 0.0f};
    fadeElapsed_ = 0;
    fadeDuration_ = t.duration;
  }
}

void Animator::Advance(double gameSeconds, double realSeconds) {
  if (!Bind() || current_.state < 0) return;
  float dt = static_cast<float>(updateMode == AnimatorUpdateMode::UnscaledTime ? realSeconds : gameSeconds);
  // A negative speed counts as 0, so the animator holds still.
  dt *= std::max(0.0f, speed);
  float before = current_.time;
  current_.time += StepOf(current_.state, dt);
  if (next_.state >= 0) {
    next_.time += StepOf(next_.state, dt);
    // The fade runs on the scaled time too: at speed 2, a fade of 0.4 seconds takes 0.2.
    fadeElapsed_ += dt;
    // A cross-fade runs to its end before the next transition is considered.
    if (fadeElapsed_ < fadeDuration_) return;
    // The new state has been playing during the fade, so its exit times are tested against its own
    // last step, not that of the state it replaces.
    before = next_.time - StepOf(next_.state, dt);
    current_ = next_;
    next_ = {};
    fadeElapsed_ = fadeDuration_ = 0;
  }
  float after = current_.time;
  // These come before the state's own transitions, and the first match in list order ends the
  // pass.
  for (const AnimatorTransition& t : bound_->anyStateTransitions()) {
    // Without this check, a condition that stays true could restart the current state again and
    // again.
    if (t.to == current_.state && !t.canTransitionToSelf) continue;
    if (ConditionsHold(t) && ExitTimeReached(t, before, after)) return Take(t);
  }
  for (const AnimatorTransition& t : bound_->transitionsFrom(current_.state))
    if (ConditionsHold(t) && ExitTimeReached(t, before, after)) return Take(t);
}

// ---- IK goals --------------------------------------------------------------------------------

bool Animator::ikPassEnabled() const {
  // Reads the assigned controller without Bind, so that asking does not reset anything.
  const AnimatorController* c = runtimeAnimatorController.get();
  return c && c->ikPass() && isActiveAndEnabled();
}

void Animator::SetLookAtPosition(const Vector3& position) { lookAt_.position = position; }

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight) {
  // Weights are bounded as they are stored, here and for the goals below, so what is kept lies
  // between 0 and 1.
  lookAt_.weight = Weight(weight);
  lookAt_.body = Weight(bodyWeight);
  lookAt_.head = Weight(headWeight);
  lookAt_.eyes = Weight(eyesWeight);
  lookAt_.clamp = Weight(clampWeight);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const Vector3& position) { goals_[Index(goal)].position = position; }

void Animator::SetIKRotation(AvatarIKGoal goal, const Quaternion& rotation) { goals_[Index(goal)].rotation = rotation; }

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
  goals_[Index(goal)].positionWeight = Weight(weight);
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
  goals_[Index(goal)].rotationWeight = Weight(weight);
}

// Exposes the same three settings that a copy takes over; playheads and parameter values stay out.
void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
      .Field("speed", &Animator::speed)
      .Field("updateMode", &Animator::updateMode)
      .Op("SetTrigger", &Animator::SetTrigger)
      .Op("ResetTrigger", &Animator::ResetTrigger)
      .Op("Play", &Animator::Play);
}

}  // namespace host
