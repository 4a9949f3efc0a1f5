#pragma once
// NullMixer: the headless audio device. It plays nothing and records what it was told, so
// tests can check what a speaker would get (which clips, at which gain, paused or not).
#include <map>
#include <string>

#include "host/audio/audio_backend.h"

namespace host {

class NullMixer : public AudioBackend {
 public:
  struct Voice {
    std::string clip;
    double startOffset = 0;  // seconds into the clip at the last start or resume
    float gain = 1;
    bool loop = false;
    bool paused = false;
  };

  std::string name() const override { return "null"; }
  int StartVoice(const AudioClip& clip, double offsetSeconds, float gain, bool loop) override;
  void SetVoiceGain(int voice, float gain) override;
  void SetVoiceLoop(int voice, bool loop) override;
  void PauseVoice(int voice) override;
  void ResumeVoice(int voice, double offsetSeconds) override;
  void StopVoice(int voice) override;

  const std::map<int, Voice>& voices() const { return voices_; }
  // Sum of the gains of the voices that are sounding (not paused).
  float audibleGain() const;
  int startCount() const { return starts_; }

 private:
  std::map<int, Voice> voices_;
  int nextId_ = 1;
  int starts_ = 0;
};

}  // namespace host
