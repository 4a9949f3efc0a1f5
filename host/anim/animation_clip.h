#pragma once
// AnimationClip: a named pose cycle of the primitive rigs the desktop draws. The game ships a
// fixed set (idle, walk, run, aim, shoot, die, attack); controller states and clip lists in
// scenes refer to them by name.
#include <string>
#include <vector>

#include "host/core/asset.h"

namespace host {

class AnimationClip : public Asset {
 public:
  AnimationClip() = default;
  AnimationClip(std::string clipName, float lengthSeconds, bool looping);

  float length() const { return length_; }  // seconds of one cycle
  bool isLooping() const { return loop_; }

  // The clips the rigs know, in a stable order.
  struct Info {
    const char* name;
    float length;  // seconds
    bool loop;
  };
  static const std::vector<Info>& BuiltIn();
  static const Info* FindBuiltIn(const std::string& name);
  // "idle, walk, ..." for error messages.
  static std::string BuiltInNames();

 private:
  float length_ = 1.0f;
  bool loop_ = true;
};

}  // namespace host
