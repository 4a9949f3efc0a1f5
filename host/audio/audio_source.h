#pragma once
// AudioSource: plays clips on its object. Play starts the source's clip from the beginning;
// PlayOneShot layers a clip over whatever plays. isPlaying holds from Play until the clip has
// played for its length of real time (never, while looping), and stays true while only the
// listener's global pause holds it; a source paused on its own reads as not playing and
// resumes where it was. Timing follows the engine's real-time clock, so a headless run is
// exact and repeatable. Disabling the source stops it; enabling it with playOnAwake plays.
#include "host/audio/audio_clip.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

namespace host {

class AudioSource : public Behaviour {
 public:
  AudioSource() = default;
  // A copy (Instantiate) takes the authored settings, not the playback.
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  Ref<AudioClip> clip;
  float volume = 1.0f;  // 0 to 1; values outside are clamped when mixed
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  bool ignoreListenerPause = false;   // keeps playing through AudioListener::SetPause(true)
  bool ignoreListenerVolume = false;  // not scaled by AudioListener::volume()

  void Play();
  void Stop();   // also ends the one-shots
  void Pause();  // holds the clip and the one-shots where they are
  void UnPause();
  void PlayOneShot(AudioClip* oneShot, float volumeScale = 1.0f);
  void PlayOneShot(const Ref<AudioClip>& oneShot, float volumeScale = 1.0f) { PlayOneShot(oneShot.get(), volumeScale); }

  bool isPlaying() const;
  bool isPaused() const { return paused_; }
  float time() const;  // seconds into the clip
  void SetTime(float seconds);

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(TypeBuilder<AudioSource>& t);

 private:
  friend class AudioSystem;
  bool paused_ = false;
};

}  // namespace host
