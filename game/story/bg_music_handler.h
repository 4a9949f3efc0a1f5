#pragma once
// BGMusicHandler: publishes the background music's audio source for the settings screen's
// volume slider. The first handler to reach its first frame registers; a later one removes
// itself alone (its object and audio source stay). It does not play or keep anything itself.
#include "host/audio/audio_source.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class BGMusicHandler : public host::Behaviour {
 public:
  static inline host::Ref<BGMusicHandler> Instance;  // the registered handler
  host::Ref<host::AudioSource> mySource;             // the source on this object, set on the first frame

  void Start() override;

  static void Reflect(host::TypeBuilder<BGMusicHandler>& t) { t.Field("mySource", &BGMusicHandler::mySource); }
};
