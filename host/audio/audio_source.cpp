/*
 * Forwards a source's playback calls to the current engine's AudioSystem, which holds the voices;
 * the source itself keeps only its authored settings and the paused_ flag. The service is looked
 * up on each call, so without one nothing plays and the queries read false or zero. The system
 * reads paused_ back to decide whether a voice is held, so the flag has to change before Refresh
 * is called.
 */
#include "host/audio/audio_source.h"

#include "host/audio/audio_system.h"
#include "host/core/log.h"

namespace host {

namespace {
void Refuse(const AudioSource& s, const std::string& what) {
  std::string who = s.attached() ? s.transform().path() : std::string("<detached>");
  Debug::LogWarning("AudioSource on '" + who + "': " + what);
}
}  // namespace

// paused_ is not in the list, so the copy of a paused source starts unpaused.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      clip(other.clip),
      volume(other.volume),
      loop(other.loop),
      playOnAwake(other.playOnAwake),
      mute(other.mute),
      ignoreListenerPause(other.ignoreListenerPause),
      ignoreListenerVolume(other.ignoreListenerVolume) {}

AudioSource::~AudioSource() = default;

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return Refuse(*this, "cannot play a disabled audio source");
  if (AudioSystem* system = AudioSystem::Find()) system->Play(*this);
}

// Clears paused_ here as well, so the flag drops even when no system runs.
void AudioSource::Stop() {
  if (AudioSystem* system = AudioSystem::Find()) system->Stop(*this);
  paused_ = false;
}

// An idle source is left alone: with paused_ set and nothing playing, a later one-shot would start
// held.
void AudioSource::Pause() {
  if (!isPlaying()) return;
  paused_ = true;
  if (AudioSystem* system = AudioSystem::Find()) system->Refresh(*this);
}

void AudioSource::UnPause() {
  paused_ = false;
  if (AudioSystem* system = AudioSystem::Find()) system->Refresh(*this);
}

// On a paused source the one-shot gets its voice at once, but that voice starts held like the
// others.
void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return Refuse(*this, "PlayOneShot was called without a clip");
  if (!isActiveAndEnabled()) return Refuse(*this, "cannot play a disabled audio source");
  if (AudioSystem* system = AudioSystem::Find()) system->PlayOneShot(*this, *oneShot, volumeScale);
}

bool AudioSource::isPlaying() const {
  AudioSystem* system = AudioSystem::Find();
  return system && system->IsPlaying(*this);
}

float AudioSource::time() const {
  AudioSystem* system = AudioSystem::Find();
  return system ? static_cast<float>(system->TimeOf(*this)) : 0.0f;
}

// Moves the clip's voice only; one-shots keep their place.
void AudioSource::SetTime(float seconds) {
  if (AudioSystem* system = AudioSystem::Find()) system->SetTime(*this, seconds);
}

void AudioSource::OnEnable() {
  if (playOnAwake && clip.get()) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip)
      .Field("volume", &AudioSource::volume)
      .Field("loop", &AudioSource::loop)
      .Field("playOnAwake", &AudioSource::playOnAwake)
      .Field("mute", &AudioSource::mute)
      .Field("ignoreListenerPause", &AudioSource::ignoreListenerPause)
      .Field("ignoreListenerVolume", &AudioSource::ignoreListenerVolume)
      .Op("Play", &AudioSource::Play)
      .Op("Stop", &AudioSource::Stop)
      .Op("Pause", &AudioSource::Pause)
      .Op("UnPause", &AudioSource::UnPause)
      .OpFn<AudioClip*>("PlayOneShot", [](AudioSource& s, AudioClip* c) { s.PlayOneShot(c); });
}

}  // namespace host
