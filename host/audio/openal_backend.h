#pragma once
// OpenALBackend: plays the engine's voices on the default audio device through OpenAL Soft.
// Clips are uploaded once (16-bit, mono or stereo) and kept while the clip lives.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/audio/audio_backend.h"
#include "host/core/object.h"

namespace host {

class OpenALBackend : public AudioBackend {
 public:
  // Opens the default device; null with `error` set when there is none.
  static std::unique_ptr<OpenALBackend> Open(std::string& error);
  ~OpenALBackend() override;

  std::string name() const override { return "OpenAL (" + deviceName_ + ")"; }
  int StartVoice(const AudioClip& clip, double offsetSeconds, float gain, bool loop) override;
  void SetVoiceGain(int voice, float gain) override;
  void SetVoiceLoop(int voice, bool loop) override;
  void PauseVoice(int voice) override;
  void ResumeVoice(int voice, double offsetSeconds) override;
  void StopVoice(int voice) override;
  void EndFrame() override;
  // Pauses the device's mixing (ALC_SOFT_pause_device; OpenAL Soft locks the device itself).
  void HoldDevice(bool hold) override;

 private:
  struct Device;
  struct Buffer {
    Ref<AudioClip> clip;  // unset once the clip is gone: the buffer is then freed
    uint32_t version = 0;
    unsigned id = 0;
    int users = 0;
  };
  OpenALBackend() = default;
  Buffer* BufferFor(const AudioClip& clip);
  void Release(int voice);

  std::unique_ptr<Device> device_;
  std::string deviceName_;
  std::vector<Buffer> buffers_;
  struct Voice {
    unsigned source = 0;
    unsigned buffer = 0;
  };
  std::map<int, Voice> voices_;
  std::vector<unsigned> freeSources_;
  int nextId_ = 1;
  bool warnedFull_ = false;
};

}  // namespace host
