#include "host/anim/animation_clip.h"

namespace host {

AnimationClip::AnimationClip(std::string clipName, float lengthSeconds, bool looping)
    : length_(lengthSeconds), loop_(looping) {
  SetName(std::move(clipName));
}

const std::vector<AnimationClip::Info>& AnimationClip::BuiltIn() {
  // Lengths are one gait or gesture cycle of the primitive rigs; die plays once and holds.
  static const std::vector<Info> clips{
      {"idle", 2.0f, true},  {"walk", 1.0f, true}, {"run", 0.6f, true},    {"aim", 1.0f, true},
      {"shoot", 0.4f, true}, {"die", 1.5f, false}, {"attack", 0.8f, true},
  };
  return clips;
}

const AnimationClip::Info* AnimationClip::FindBuiltIn(const std::string& name) {
  for (const Info& info : BuiltIn())
    if (name == info.name) return &info;
  return nullptr;
}

std::string AnimationClip::BuiltInNames() {
  std::string out;
  for (const Info& info : BuiltIn()) out += (out.empty() ? "" : ", ") + std::string(info.name);
  return out;
}

}  // namespace host
