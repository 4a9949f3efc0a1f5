#pragma once
// AudioListener: the ears of the scene (on the camera). Its class-wide master volume scales
// every source, and its global pause holds every source where it is until it is lifted
// (sources with ignoreListenerPause go on). The settings belong to the running engine.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace host {

class AudioListener : public Behaviour {
 public:
  static float volume();
  static void SetVolume(float volume);  // clamped to [0, 1]
  static bool pause();
  static void SetPause(bool paused);

  static void Reflect(TypeBuilder<AudioListener>& t);
};

}  // namespace host
