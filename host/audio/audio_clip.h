#pragma once
// AudioClip: a sound loaded from a WAV file (the build generates the game's sounds), or made
// in code. Samples are kept as interleaved floats in [-1, 1] for the device to upload.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/asset.h"

namespace host {

class AudioClip : public Asset {
 public:
  AudioClip() = default;

  // Reads a WAV (or any file libsndfile knows); null with `error` set on failure.
  static std::unique_ptr<AudioClip> LoadFile(const std::string& path, std::string& error);
  // A silent clip of the given size (tests, placeholders). Lengths are in sample frames.
  static std::unique_ptr<AudioClip> Create(const std::string& name, int lengthSamples, int channels, int frequency);
  // A clip of `seconds` of silence at 44100 Hz, mono.
  static std::unique_ptr<AudioClip> CreateSilent(const std::string& name, double seconds);

  float length() const { return frequency_ > 0 ? static_cast<float>(exactLength()) : 0.0f; }  // seconds
  double exactLength() const { return frequency_ > 0 ? static_cast<double>(samples_) / frequency_ : 0.0; }
  int samples() const { return samples_; }  // frames per channel
  int channels() const { return channels_; }
  int frequency() const { return frequency_; }  // frames per second
  const std::vector<float>& data() const { return data_; }
  // Replaces the samples (interleaved, channels() per frame); the length follows.
  void SetData(std::vector<float> interleaved);
  const std::string& path() const { return path_; }
  // Grows whenever the samples change, so devices know to upload them again.
  uint32_t dataVersion() const { return version_; }

 private:
  uint32_t version_ = 0;
  int samples_ = 0;
  int channels_ = 1;
  int frequency_ = 44100;
  std::vector<float> data_;
  std::string path_;
};

}  // namespace host
