/*
 * Turns voice calls into OpenAL sources that play 16-bit copies of the clips. StartVoice finds or
 * uploads the clip's buffer, takes a source from the free list or makes one, and returns an id
 * that the other calls look up. Each buffer counts the voices using it, and EndFrame deletes
 * outdated buffers once that count is zero. Stopped sources go back to the free list and are
 * deleted only with the backend.
 */
#include "host/audio/openal_backend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/audio/audio_clip.h"
#include "host/core/log.h"

namespace host {

namespace {
// Enough for every sound of a busy scene; OpenAL Soft offers 256 by default.
constexpr size_t kMaxSources = 64;
}  // namespace

struct OpenALBackend::Device {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
};

namespace {

// Opening a device on a machine without a sound card makes ALSA and OpenAL Soft print a screen
// of errors on standard error; the game says once itself that it runs silent. While a device
// opens, standard error goes nowhere, unless ALSOFT_LOGLEVEL asks for OpenAL's own lines.
class QuietStderr {
 public:
  QuietStderr() {
    if (std::getenv("ALSOFT_LOGLEVEL")) return;
    // Flushes what was written earlier, so it still reaches the real standard error.
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // If any step fails, standard error stays as it was, and saved_ at -1 tells the destructor
    // there is nothing to restore.
    if (saved_ < 0 || null < 0 || ::dup2(null, STDERR_FILENO) < 0) {
      if (null >= 0) ::close(null);
      if (saved_ >= 0) ::close(saved_);
      saved_ = -1;
      return;
    }
    ::close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    // Flushed before the switch back, so text still buffered goes to /dev/null too.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(std::string& error) {
  ALCdevice* device = nullptr;
  {
    // The inner block ends the silence right after the open call, so later messages are seen.
    QuietStderr quiet;
    device = alcOpenDevice(nullptr);
  }
  if (!device) {
    error = "no audio output device could be opened";
    return nullptr;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  // Either step can fail, so the context is destroyed only if it was made, and before its device
  // is closed.
  if (!context || !alcMakeContextCurrent(context)) {
    error = "the audio device refused a playback context";
    if (context) alcDestroyContext(context);
    alcCloseDevice(device);
    return nullptr;
  }
  std::unique_ptr<OpenALBackend> backend(new OpenALBackend());
  backend->device_ = std::make_unique<Device>();
  backend->device_->device = device;
  backend->device_->context = context;
  const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
  backend->deviceName_ = name ? name : "default device";
  // The game's sounds are not positioned: every source plays at the listener.
  alListener3f(AL_POSITION, 0, 0, 0);
  // OpenAL keeps an error until it is read; clearing it here keeps it out of later checks.
  alGetError();
  return backend;
}

// The extension has separate entry points for pausing and resuming, so hold picks the name to look
// up. The base class is told in either case, with or without the extension.
void OpenALBackend::HoldDevice(bool hold) {
  if (!device_) return;
  // Looked up each time: the extension's entry points belong to the device's driver.
  using PauseFn = void(ALC_APIENTRY*)(ALCdevice*);
  if (!alcIsExtensionPresent(device_->device, "ALC_SOFT_pause_device")) {
    AudioBackend::HoldDevice(hold);
    return;
  }
  auto fn = reinterpret_cast<PauseFn>(
      alcGetProcAddress(device_->device, hold ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
  if (fn) fn(device_->device);
  AudioBackend::HoldDevice(hold);
}

OpenALBackend::~OpenALBackend() {
  if (!device_) return;
  // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a source.
  // Both need the context, which is therefore released and destroyed after them.
  for (auto& [id, v] : voices_) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    alDeleteSources(1, &v.source);
  }
  for (unsigned s : freeSources_) alDeleteSources(1, &s);
  for (Buffer& b : buffers_) alDeleteBuffers(1, &b.id);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(device_->context);
  alcCloseDevice(device_->device);
}

// Returns the device copy for the clip's current dataVersion, uploading it on first use; null
// means the clip is empty or was refused. The pointer leads into buffers_, so it holds only until
// that vector next changes.
OpenALBackend::Buffer* OpenALBackend::BufferFor(const AudioClip& clip) {
  for (Buffer& b : buffers_)
    if (b.clip.get() == &clip && b.version == clip.dataVersion()) return &b;
  if (clip.samples() <= 0) return nullptr;
  // 16-bit PCM is what every OpenAL implementation takes; more than two channels fold to mono.
  int channels = clip.channels();
  int outChannels = channels == 2 ? 2 : 1;
  std::vector<int16_t> pcm(static_cast<size_t>(clip.samples()) * static_cast<size_t>(outChannels));
  const std::vector<float>& in = clip.data();
  for (int f = 0; f < clip.samples(); ++f) {
    for (int c = 0; c < outChannels; ++c) {
      float v;
      if (outChannels == 2 || channels == 1) {
        v = in[static_cast<size_t>(f) * channels + c];
      } else {
        v = 0;
        for (int k = 0; k < channels; ++k) v += in[static_cast<size_t>(f) * channels + k];
        // Averaging keeps the fold in range: three channels of 0.3, 0.6 and 0 give 0.3.
        v /= static_cast<float>(channels);
      }
      // Clamping comes first so the product fits 16 bits: 0.5 becomes 16384, and anything above 1
      // becomes 32767.
      pcm[static_cast<size_t>(f) * outChannels + c] =
          static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    }
  }
  Buffer b;
  b.clip = const_cast<AudioClip*>(&clip);
  b.version = clip.dataVersion();
  // Drops any older error, so the check below speaks for this upload alone.
  alGetError();
  alGenBuffers(1, &b.id);
  alBufferData(b.id, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
               static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), clip.frequency());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &b.id);
    Debug::LogWarning("Audio: the device could not take clip '" + clip.name() + "'; it will not be heard");
    return nullptr;
  }
  // Older versions of the clip stay in the list, as voices may still be playing them.
  buffers_.push_back(b);
  return &buffers_.back();
}

int OpenALBackend::StartVoice(const AudioClip& clip, double offsetSeconds, float gain, bool loop) {
  Buffer* buffer = BufferFor(clip);
  if (!buffer) return 0;
  unsigned source = 0;
  // Stopped sources are reused first. A new one is made only when none is free, so the total never
  // passes kMaxSources.
  if (!freeSources_.empty()) {
    source = freeSources_.back();
    freeSources_.pop_back();
  } else if (voices_.size() < kMaxSources) {
    alGetError();
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) source = 0;
  }
  if (!source) {
    // Warns once in the backend's lifetime, or a busy scene would fill the log.
    if (!warnedFull_) Debug::LogWarning("Audio: every device voice is busy; further sounds are dropped");
    warnedFull_ = true;
    return 0;
  }
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source, AL_POSITION, 0, 0, 0);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer->id));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(source, AL_GAIN, gain);
  // The offset is set before playing, so the sound begins there and not at the start.
  alSourcef(source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
  alSourcePlay(source);
  ++buffer->users;
  int id = nextId_++;
  voices_[id] = Voice{source, buffer->id};
  return id;
}

void OpenALBackend::SetVoiceGain(int voice, float gain) {
  if (auto it = voices_.find(voice); it != voices_.end()) alSourcef(it->second.source, AL_GAIN, gain);
}

void OpenALBackend::SetVoiceLoop(int voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end())
    alSourcei(it->second.source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void OpenALBackend::PauseVoice(int voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) alSourcePause(it->second.source);
}

// Takes the caller's position instead of the device's own, so both agree again after a pause.
void OpenALBackend::ResumeVoice(int voice, double offsetSeconds) {
  if (auto it = voices_.find(voice); it != voices_.end()) {
    alSourcef(it->second.source, AL_SEC_OFFSET, static_cast<float>(offsetSeconds));
    alSourcePlay(it->second.source);
  }
}

// The source must be stopped before its buffer is detached, as OpenAL does not allow the change
// while it plays. Detaching and lowering the count let EndFrame delete the buffer later.
void OpenALBackend::Release(int voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  alSourceStop(it->second.source);
  alSourcei(it->second.source, AL_BUFFER, 0);
  for (Buffer& b : buffers_)
    if (b.id == it->second.buffer) --b.users;
  freeSources_.push_back(it->second.source);
  voices_.erase(it);
}

void OpenALBackend::StopVoice(int voice) { Release(voice); }

void OpenALBackend::EndFrame() {
  // Free the device copies of clips that are gone or were rewritten, once nothing plays them.
  std::erase_if(buffers_, [](Buffer& b) {
    AudioClip* c = b.clip.get();
    bool stale = !c || c->dataVersion() != b.version;
    // A current clip keeps its buffer even with no users, so playing it again needs no upload.
    if (!stale || b.users > 0) return false;
    alDeleteBuffers(1, &b.id);
    return true;
  });
  // The gain, loop and pause calls do not check for errors, so leftovers are dropped here once a
  // frame.
  alGetError();
}

}  // namespace host
