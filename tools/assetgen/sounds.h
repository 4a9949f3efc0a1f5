#pragma once
// The game's sounds, synthesised from code: effects (gunfire, alert, death, hit, click, crash)
// and two loops (rain, music) that join seamlessly end to start.
#include <functional>
#include <string>
#include <vector>

#include "synth.h"

namespace assetgen {

struct SoundRecipe {
  const char* name;  // file name without extension; also the AudioClip name
  std::function<Sound()> make;
};

const std::vector<SoundRecipe>& GameSounds();

}  // namespace assetgen
