/*
 * Keeps a table of voices in place of a device: starting adds an entry, the setters edit it and
 * stopping erases it. Calls with an unknown id change nothing.
 */
#include "host/audio/null_mixer.h"

#include "host/audio/audio_clip.h"

namespace host {

// Ids count up from 1 and are not reused after a stop, which leaves 0 free to mean no voice.
int NullMixer::StartVoice(const AudioClip& clip, double offsetSeconds, float gain, bool loop) {
  int id = nextId_++;
  voices_[id] = Voice{clip.name(), offsetSeconds, gain, loop, false};
  ++starts_;
  return id;
}

void NullMixer::SetVoiceGain(int voice, float gain) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.gain = gain;
}

void NullMixer::SetVoiceLoop(int voice, bool loop) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.loop = loop;
}

void NullMixer::PauseVoice(int voice) {
  if (auto it = voices_.find(voice); it != voices_.end()) it->second.paused = true;
}

void NullMixer::ResumeVoice(int voice, double offsetSeconds) {
  if (auto it = voices_.find(voice); it != voices_.end()) {
    it->second.paused = false;
    it->second.startOffset = offsetSeconds;
  }
}

void NullMixer::StopVoice(int voice) { voices_.erase(voice); }

// Gains of 0.5 and 0.25 sounding beside a paused 1.0 give 0.75.
float NullMixer::audibleGain() const {
  float sum = 0;
  for (auto& [id, v] : voices_)
    if (!v.paused) sum += v.gain;
  return sum;
}

}  // namespace host
