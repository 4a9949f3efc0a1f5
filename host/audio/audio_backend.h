#pragma once
// AudioBackend: where the engine's voices are heard. The engine keeps the authoritative
// position of every voice on its own real-time clock (virtual in headless runs), so a backend
// only mirrors what it is told: start, gain, loop, pause, resume at a position, stop.
#include <atomic>
#include <string>

namespace host {

class AudioClip;

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual std::string name() const = 0;

  // Starts `clip` at `offsetSeconds` with a linear gain. Returns the voice's id (> 0), or 0
  // when the device has no voice free: the sound is then not heard, and the engine's timing
  // (isPlaying, time) is unaffected.
  virtual int StartVoice(const AudioClip& clip, double offsetSeconds, float gain, bool loop) = 0;
  virtual void SetVoiceGain(int voice, float gain) = 0;
  virtual void SetVoiceLoop(int voice, bool loop) = 0;
  virtual void PauseVoice(int voice) = 0;
  // Resumes at the engine's position, so device and game cannot drift apart over pauses.
  virtual void ResumeVoice(int voice, double offsetSeconds) = 0;
  virtual void StopVoice(int voice) = 0;
  // Once per frame, after the engine synced its voices.
  virtual void EndFrame() {}
  // Holds (true) or lets go (false) the whole device at once, without touching the voices. Safe
  // from any thread: a phone's system may announce the app's suspension on a thread of its own,
  // where the engine must not run, and the device must be quiet before the app is frozen.
  virtual void HoldDevice(bool hold) { deviceHeld_.store(hold); }
  bool deviceHeld() const { return deviceHeld_.load(); }

 protected:
  std::atomic<bool> deviceHeld_{false};
};

}  // namespace host
