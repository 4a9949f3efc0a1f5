#pragma once
// AudioManager: plays its clips one after another on one source, from the first clip each time
// it is enabled. Each clip starts on the frame after the previous one stopped; a clip that does
// not play at all is passed over in the same frame. Disabling it (or its object) stops the run.
#include <vector>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class AudioManager : public host::Behaviour {
 public:
  host::Ref<host::AudioSource> adSource;
  std::vector<host::Ref<host::AudioClip>> adClips;  // in playing order

  void OnEnable() override;
  void OnDisable() override;
  host::Routine playAudioSequentially();

  static void Reflect(host::TypeBuilder<AudioManager>& t) {
    t.Field("adSource", &AudioManager::adSource).Field("adClips", &AudioManager::adClips);
    t.Op("playAudioSequentially", &AudioManager::playAudioSequentially);
  }

 private:
  host::Coroutine running_;
};
