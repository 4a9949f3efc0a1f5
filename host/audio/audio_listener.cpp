#include "host/audio/audio_listener.h"

#include "host/audio/audio_system.h"

namespace host {

namespace {
// Used only while no engine with audio runs (tools, early start-up), so the calls still hold.
float g_volume = 1.0f;
bool g_pause = false;
}  // namespace

float AudioListener::volume() {
  AudioSystem* s = AudioSystem::Find();
  return s ? s->volume() : g_volume;
}

void AudioListener::SetVolume(float volume) {
  if (AudioSystem* s = AudioSystem::Find())
    s->SetVolume(volume);
  else
    g_volume = volume != volume ? 0.0f : (volume < 0 ? 0.0f : (volume > 1 ? 1.0f : volume));
}

bool AudioListener::pause() {
  AudioSystem* s = AudioSystem::Find();
  return s ? s->paused() : g_pause;
}

void AudioListener::SetPause(bool paused) {
  if (AudioSystem* s = AudioSystem::Find())
    s->SetPaused(paused);
  else
    g_pause = paused;
}

void AudioListener::Reflect(TypeBuilder<AudioListener>& t) { (void)t; }

}  // namespace host
