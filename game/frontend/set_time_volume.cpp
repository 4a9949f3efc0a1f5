/*
 * Both settings are global, so the last panel enabled or disabled decides what is heard.
 */
#include "game/frontend/set_time_volume.h"

#include "host/audio/audio_listener.h"

void SetTimeVolume::OnEnable() {
  host::AudioListener::SetVolume(0.0f);
  host::AudioListener::SetPause(true);
}

void SetTimeVolume::OnDisable() {
  host::AudioListener::SetVolume(1.0f);
  host::AudioListener::SetPause(false);
}
