#include "host/anim/rig_pose.h"

#include <algorithm>
#include <cmath>

#include "host/anim/animation_clip.h"

namespace host {

namespace {
constexpr float kTau = 6.28318530718f;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
float Smooth(float t) { return t * t * (3 - 2 * t); }

// A gait: legs and arms swing in opposition once per cycle, the hips bob twice.
RigPose Gait(float phase, float swing, float lean, float bob) {
  RigPose p;
  float s = std::sin(phase * kTau);
  p.leftLegPitch = swing * s;
  p.rightLegPitch = -swing * s;
  p.leftArmPitch = -0.8f * swing * s;
  p.rightArmPitch = 0.8f * swing * s;
  p.bodyPitch = lean;
  p.hipHeight = bob * std::fabs(std::cos(phase * kTau));
  return p;
}
}  // namespace

RigPose SampleRigPose(const std::string& clip, float normalizedTime) {
  const AnimationClip::Info* info = AnimationClip::FindBuiltIn(clip);
  if (!info) return {};
  float t = normalizedTime < 0 ? 0 : normalizedTime;
  float phase = info->loop ? t - std::floor(t) : std::min(t, 1.0f);
  RigPose p;
  if (clip == "idle") {
    // Breathing: a slow rise and a small arm sway.
    float b = std::sin(phase * kTau);
    p.hipHeight = 0.01f * b;
    p.leftArmPitch = 3 * b;
    p.rightArmPitch = 3 * b;
    p.headPitch = 2 * b;
  } else if (clip == "walk") {
    p = Gait(phase, 25, 3, 0.03f);
  } else if (clip == "run") {
    p = Gait(phase, 45, 12, 0.08f);
  } else if (clip == "aim") {
    // Both arms raised to shoulder height, a slight sway.
    float b = std::sin(phase * kTau);
    p.leftArmPitch = 80;
    p.rightArmPitch = 90 + 1.5f * b;
    p.bodyPitch = 4;
    p.headPitch = -2;
  } else if (clip == "shoot") {
    // Aim with a recoil kick at the start of each cycle.
    float kick = phase < 0.2f ? std::sin(phase / 0.2f * kTau / 2) : 0;
    p.leftArmPitch = 80 + 10 * kick;
    p.rightArmPitch = 90 + 15 * kick;
    p.bodyPitch = 4 - 4 * kick;
    p.headPitch = -2;
  } else if (clip == "die") {
    // Knees give, then the body falls forward and lies still.
    float fall = Smooth(std::clamp((phase - 0.15f) / 0.7f, 0.0f, 1.0f));
    float buckle = Smooth(std::clamp(phase / 0.3f, 0.0f, 1.0f));
    p.hipHeight = Lerp(0, -0.35f, buckle) + Lerp(0, -0.45f, fall);
    p.bodyPitch = 90 * fall;
    p.headPitch = 10 * fall;
    p.leftArmPitch = Lerp(0, 150, fall);
    p.rightArmPitch = Lerp(0, 140, fall);
    p.leftLegPitch = Lerp(0, 20, buckle) * (1 - fall);
    p.rightLegPitch = Lerp(0, 25, buckle) * (1 - fall);
  } else if (clip == "attack") {
    // A lunge: wind up, strike forward, recover.
    float strike = std::sin(phase * kTau / 2);
    p.bodyPitch = 25 * strike;
    p.headPitch = -15 * strike;
    p.leftArmPitch = 30 + 70 * strike;
    p.rightArmPitch = 30 + 70 * strike;
    p.leftLegPitch = -10 * strike;
    p.rightLegPitch = 15 * strike;
  }
  return p;
}

RigPose BlendRigPose(const RigPose& a, const RigPose& b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  RigPose p;
  p.hipHeight = Lerp(a.hipHeight, b.hipHeight, t);
  p.bodyPitch = Lerp(a.bodyPitch, b.bodyPitch, t);
  p.headPitch = Lerp(a.headPitch, b.headPitch, t);
  p.leftArmPitch = Lerp(a.leftArmPitch, b.leftArmPitch, t);
  p.rightArmPitch = Lerp(a.rightArmPitch, b.rightArmPitch, t);
  p.leftLegPitch = Lerp(a.leftLegPitch, b.leftLegPitch, t);
  p.rightLegPitch = Lerp(a.rightLegPitch, b.rightLegPitch, t);
  return p;
}

}  // namespace host
