#pragma once
// AudioSystem: the engine's audio service. It keeps every voice (a source's clip and its
// one-shots) with its position on the real-time clock, advances them at the start of each
// frame, and mirrors them to the backend at the end of the frame: the null mixer headless, or
// the OpenAL device on the desktop.
#include <memory>
#include <string>
#include <vector>

#include "host/audio/audio_backend.h"
#include "host/core/object.h"
#include "host/engine.h"

namespace host {

class AssetDatabase;
class AudioClip;
class AudioSource;

class AudioSystem : public Service {
 public:
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;
  static AudioSystem* Find();  // the current engine's, or null

  AudioBackend& backend() { return *backend_; }

  // The listener's master volume (0 to 1) and global pause.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  bool paused() const { return paused_; }
  void SetPaused(bool paused);

  // What AudioSource does.
  void Play(AudioSource& source);
  void PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale);
  void Stop(AudioSource& source);
  // Tells the device at once about a source paused or resumed (by itself or by the listener).
  void Refresh(const AudioSource& source);
  bool IsPlaying(const AudioSource& source) const;
  double TimeOf(const AudioSource& source) const;
  void SetTime(AudioSource& source, double seconds);

  // The voices as they stand (tests, tools).
  struct VoiceView {
    const AudioSource* source;
    std::string clip;
    double position;  // seconds into the clip
    float gain;       // what the backend was told
    bool oneShot;
    bool held;  // paused by the source or the listener
  };
  std::vector<VoiceView> Voices() const;

  void OnFrameBegin() override;
  void OnFrameEnd() override;
  // The paused application is silent (every voice held, even those that ignore the listener's
  // pause) and sounds on from where it was; the game's own pause and volume stay as they are.
  void OnApplicationPause(bool paused) override;
  bool applicationPaused() const { return appPaused_; }

  // Loader for <generated>/audio/<name>.wav, then <assets>/audio/<name>.wav.
  static void RegisterLoaders(AssetDatabase& assets);

 private:
  struct Voice {
    Ref<AudioSource> source;
    Ref<AudioClip> clip;
    double position = 0;
    float volumeScale = 1;
    bool oneShot = false;
    int device = 0;  // backend voice id; 0 when the device had none
    float gain = -1;
    bool held = false;
    bool loop = false;
  };
  void Start(AudioSource& source, AudioClip& clip, double position, float volumeScale, bool oneShot);
  void Sync(Voice& v);
  float GainOf(const Voice& v) const;
  bool HeldOf(const Voice& v) const;
  void Release(Voice& v);

  std::unique_ptr<AudioBackend> backend_;
  std::vector<Voice> voices_;
  float volume_ = 1.0f;
  bool paused_ = false;
  bool appPaused_ = false;
};

// Registers AudioSource, AudioListener and AudioClip with the type registry. Idempotent.
void RegisterAudioTypes();
// Adds the audio service and its clip loader. Headless uses the null mixer; otherwise the
// default audio device, falling back to the null mixer with one warning when none opens.
void InstallAudio(Engine& engine, bool headless);

}  // namespace host
