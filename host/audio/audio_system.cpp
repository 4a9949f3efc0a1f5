/*
 * Tracks playing sounds as voices whose positions advance by the engine's unscaled frame time,
 * whether or not the backend has a voice for them. OnFrameBegin moves the voices on and drops
 * those that ended; OnFrameEnd sends changed gain, loop and hold states through Sync, then lets
 * the backend tidy up. Pauses call Sync at once instead of waiting for the frame's end. A voice is
 * removed in two steps: its source reference is reset as a mark, and a later erase_if sweeps the
 * marked ones out.
 */
#include "host/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_listener.h"
#include "host/audio/audio_source.h"
#include "host/audio/null_mixer.h"
#include "host/audio/openal_backend.h"
#include "host/core/log.h"
#include "host/scene/asset_database.h"

namespace host {

namespace {
// A voice has ended once its position is within this of the clip's end (seconds): sums of
// frame steps carry rounding, and a clip must end on the frame its length is reached.
constexpr double kEndSlack = 1e-9;

// NaN is tested first because std::clamp would hand it back unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

// A null backend is replaced here, so the other methods use backend_ without a check.
AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
  if (!backend_) backend_ = std::make_unique<NullMixer>();
}

AudioSystem::~AudioSystem() {
  for (Voice& v : voices_) Release(v);
  voices_.clear();
}

AudioSystem* AudioSystem::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<AudioSystem>() : nullptr;
}

void AudioSystem::SetVolume(float volume) { volume_ = Clamp01(volume); }

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  // Pausing and resuming reach the device now, not at the end of the frame, so the device
  // neither plays on nor skips ahead by a frame's worth of sound.
  for (Voice& v : voices_) Sync(v);
}

void AudioSystem::Refresh(const AudioSource& source) {
  for (Voice& v : voices_)
    if (v.source.get() == &source) Sync(v);
}

// The one-shot scale is bounded only from below, so it can lift a quiet source: volume 0.5, scale
// 2 and master volume 0.5 give 0.5.
float AudioSystem::GainOf(const Voice& v) const {
  const AudioSource* s = v.source.get();
  if (!s || s->mute) return 0.0f;
  float gain = Clamp01(s->volume);
  if (v.oneShot) gain *= std::isnan(v.volumeScale) ? 0.0f : std::max(0.0f, v.volumeScale);
  if (!s->ignoreListenerVolume) gain *= volume_;
  return gain;
}

void AudioSystem::OnApplicationPause(bool paused) {
  appPaused_ = paused;
  for (Voice& v : voices_) Sync(v);
}

// The application's pause is tested apart from the listener's, so ignoreListenerPause does not get
// around it.
bool AudioSystem::HeldOf(const Voice& v) const {
  const AudioSource* s = v.source.get();
  if (!s) return true;
  return appPaused_ || s->paused_ || (paused_ && !s->ignoreListenerPause);
}

// Id 0 stands for no device voice, so releasing the same voice twice stops it only once.
void AudioSystem::Release(Voice& v) {
  if (v.device) backend_->StopVoice(v.device);
  v.device = 0;
}

void AudioSystem::Start(AudioSource& source, AudioClip& clip, double position, float volumeScale, bool oneShot) {
  Voice v;
  v.source = &source;
  v.clip = &clip;
  v.position = position;
  v.volumeScale = volumeScale;
  v.oneShot = oneShot;
  v.loop = !oneShot && source.loop;
  // An empty clip has nothing to play: it is over as soon as it starts.
  if (clip.exactLength() <= kEndSlack) return;
  // Gain and hold are stored as sent, so the next Sync passes on only what has changed since.
  v.gain = GainOf(v);
  v.held = HeldOf(v);
  // The voice is kept even if the backend returns 0: it makes no sound, but isPlaying and time
  // still follow the clip's length.
  v.device = backend_->StartVoice(clip, position, v.gain, v.loop);
  // StartVoice begins playing, so a voice that starts held is paused straight after.
  if (v.device && v.held) backend_->PauseVoice(v.device);
  voices_.push_back(std::move(v));
}

void AudioSystem::Play(AudioSource& source) {
  // Play restarts the clip; one-shots already sounding go on.
  for (Voice& v : voices_)
    if (!v.oneShot && v.source.get() == &source) {
      Release(v);
      // Only marked here; erasing inside the loop would invalidate its iterators.
      v.source.reset();
    }
  std::erase_if(voices_, [](const Voice& v) { return !v.source.get(); });
  // Cleared before Start, which reads it through HeldOf; otherwise the restarted clip would begin
  // held. One-shots held by the source's pause resume at the next Sync.
  source.paused_ = false;
  if (AudioClip* clip = source.clip.get()) Start(source, *clip, 0.0, 1.0f, false);
}

void AudioSystem::PlayOneShot(AudioSource& source, AudioClip& clip, float volumeScale) {
  Start(source, clip, 0.0, volumeScale, true);
}

void AudioSystem::Stop(AudioSource& source) {
  for (Voice& v : voices_)
    if (v.source.get() == &source) {
      Release(v);
      v.source.reset();
    }
  std::erase_if(voices_, [](const Voice& v) { return !v.source.get(); });
  source.paused_ = false;
}

// Looks at the source's own pause only, so a voice held by the listener still counts as playing.
bool AudioSystem::IsPlaying(const AudioSource& source) const {
  if (source.paused_) return false;
  for (const Voice& v : voices_)
    if (v.source.get() == &source) return true;
  return false;
}

double AudioSystem::TimeOf(const AudioSource& source) const {
  for (const Voice& v : voices_)
    if (!v.oneShot && v.source.get() == &source) return v.position;
  return 0.0;
}

void AudioSystem::SetTime(AudioSource& source, double seconds) {
  for (Voice& v : voices_) {
    if (v.oneShot || v.source.get() != &source) continue;
    AudioClip* clip = v.clip.get();
    if (!clip) continue;
    double length = clip->exactLength();
    // The upper bound stays two slacks short of the end, so seeking a 10 s clip to 12 s does not
    // by itself finish the voice. The inner max keeps that bound from falling below zero, which
    // std::clamp needs.
    v.position = std::isnan(seconds) ? 0.0 : std::clamp(seconds, 0.0, std::max(0.0, length - kEndSlack * 2));
    if (v.device) {
      // Restarting at the new place is the portable way to seek a device voice.
      backend_->StopVoice(v.device);
      v.device = backend_->StartVoice(*clip, v.position, v.gain, v.loop);
      // The restarted device voice is playing, so a held one must be paused again.
      if (v.device && v.held) backend_->PauseVoice(v.device);
    }
  }
}

std::vector<AudioSystem::VoiceView> AudioSystem::Voices() const {
  std::vector<VoiceView> out;
  for (const Voice& v : voices_) {
    const AudioClip* clip = v.clip.get();
    out.push_back({v.source.get(), clip ? clip->name() : std::string(), v.position, v.gain, v.oneShot, v.held});
  }
  return out;
}

void AudioSystem::OnFrameBegin() {
  // The real time since the last frame has played: move every sounding voice on by it.
  const double dt = Engine::current().clock().unscaledDeltaTime();
  for (Voice& v : voices_) {
    AudioSource* s = v.source.get();
    AudioClip* clip = v.clip.get();
    // One-shots are exempt from the clip comparison, as they need not play the source's own clip.
    bool gone = !s || !clip || (!v.oneShot && s->clip.get() != clip);  // a new clip stops the old one
    if (gone) {
      Release(v);
      v.source.reset();
      continue;
    }
    // Asks HeldOf afresh instead of trusting v.held, which is only as recent as the last Sync.
    if (HeldOf(v)) continue;
    const double length = clip->exactLength();
    v.position += dt;
    // With a 1 s clip, a rounded sum of 0.9999999999 counts as the end, not as one more frame.
    if (v.position + kEndSlack < length) continue;
    if (!v.oneShot && s->loop) {
      // fmod copes with a step longer than the clip: in a 2 s loop, position 5.5 becomes 1.5. A
      // remainder within the slack of the end, such as 1.9999999995, becomes 0. The device is not
      // told, since it loops by itself.
      v.position = std::fmod(v.position, length);
      if (length - v.position <= kEndSlack) v.position = 0.0;
      continue;
    }
    Release(v);
    v.source.reset();
  }
  std::erase_if(voices_, [](const Voice& v) { return !v.source.get(); });
}

// Compares the voice's wanted state with what was last sent and passes on the differences.
// Resuming also sends the tracked position, which puts the device back in step with the clock. The
// stored values are updated last, as the comparisons need the old ones.
void AudioSystem::Sync(Voice& v) {
  float gain = GainOf(v);
  bool loop = !v.oneShot && v.source.get() && v.source->loop;
  bool held = HeldOf(v);
  if (v.device) {
    if (gain != v.gain) backend_->SetVoiceGain(v.device, gain);
    if (loop != v.loop) backend_->SetVoiceLoop(v.device, loop);
    if (held && !v.held) backend_->PauseVoice(v.device);
    if (!held && v.held) backend_->ResumeVoice(v.device, v.position);
  }
  v.gain = gain;
  v.loop = loop;
  v.held = held;
}

void AudioSystem::OnFrameEnd() {
  for (Voice& v : voices_) Sync(v);
  backend_->EndFrame();
}

void AudioSystem::RegisterLoaders(AssetDatabase& assets) {
  AssetDatabase* db = &assets;
  assets.AddLoader(typeid(AudioClip), [db](const std::string& name, std::string& error) {
    const std::string candidates[] = {db->generatedRoot() + "/audio/" + name + ".wav",
                                      db->PathOf("audio", name, ".wav")};
    for (const std::string& path : candidates) {
      std::error_code ec;
      // The error_code overload reports a file system failure as false instead of throwing.
      if (!std::filesystem::is_regular_file(path, ec)) continue;
      // The first file that exists decides: if it fails to load, the second candidate is not
      // tried.
      std::unique_ptr<AudioClip> clip = AudioClip::LoadFile(path, error);
      return std::unique_ptr<Asset>(std::move(clip));
    }
    error = "audio clip '" + name + "' not found (looked for " + candidates[0] + " and " + candidates[1] +
            "; the build generates the game's sounds)";
    return std::unique_ptr<Asset>();
  });
}

void RegisterAudioTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // AudioSource stands for all three types, which are registered together.
  if (r.Find<AudioSource>()) return;
  r.Register<AudioSource>("AudioSource");
  r.Register<AudioListener>("AudioListener");
  r.Register<AudioClip>("AudioClip");
}

void InstallAudio(Engine& engine, bool headless) {
  RegisterAudioTypes();
  std::unique_ptr<AudioBackend> backend;
  if (!headless) {
    std::string why;
    backend = OpenALBackend::Open(why);
    if (!backend) Debug::LogWarning("Audio: " + why + "; the game runs without sound");
  }
  if (!backend) backend = std::make_unique<NullMixer>();
  engine.AddService<AudioSystem>(std::move(backend));
  // Clips get their loader only if the asset database is already in the engine, so it has to be
  // added first.
  if (AssetDatabase* db = engine.Find<AssetDatabase>()) AudioSystem::RegisterLoaders(*db);
}

}  // namespace host
