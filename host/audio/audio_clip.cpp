/*
 * Builds clips of interleaved float samples, either decoded from a file by libsndfile or created
 * silent and filled later through SetData. samples_ counts frames, not single floats, so data_
 * holds samples_ times channels_ values; each way of filling a clip keeps that relation.
 */
#include "host/audio/audio_clip.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace host {

std::unique_ptr<AudioClip> AudioClip::LoadFile(const std::string& path, std::string& error) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    // With no handle to ask, sf_strerror(nullptr) reports why the last open failed.
    error = path + ": cannot read sound: " + sf_strerror(nullptr);
    return nullptr;
  }
  // Frames beyond what an int holds (hours of audio) are refused rather than truncated.
  if (info.channels <= 0 || info.samplerate <= 0 || info.frames < 0 ||
      info.frames > std::numeric_limits<int>::max() / std::max(1, info.channels)) {
    error = path + ": unsupported sound layout (" + std::to_string(info.channels) + " channels, " +
            std::to_string(info.samplerate) + " Hz, " + std::to_string(info.frames) + " frames)";
    sf_close(file);
    return nullptr;
  }
  auto clip = std::make_unique<AudioClip>();
  clip->channels_ = info.channels;
  clip->frequency_ = info.samplerate;
  clip->data_.resize(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
  sf_count_t read = sf_readf_float(file, clip->data_.data(), info.frames);
  sf_close(file);
  if (read != info.frames) {
    error = path + ": sound is truncated (" + std::to_string(read) + " of " + std::to_string(info.frames) +
            " frames readable)";
    return nullptr;
  }
  // A NaN or infinity would spread through any sum it is mixed into, so it becomes silence.
  for (float& s : clip->data_)
    if (!std::isfinite(s)) s = 0.0f;
  clip->samples_ = static_cast<int>(info.frames);
  clip->path_ = path;
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::Create(const std::string& name, int lengthSamples, int channels, int frequency) {
  auto clip = std::make_unique<AudioClip>();
  clip->SetName(name);
  // At least one channel, because SetData divides by this count.
  clip->channels_ = std::max(1, channels);
  clip->frequency_ = std::max(1, frequency);
  clip->samples_ = std::max(0, lengthSamples);
  clip->data_.assign(static_cast<size_t>(clip->samples_) * static_cast<size_t>(clip->channels_), 0.0f);
  return clip;
}

std::unique_ptr<AudioClip> AudioClip::CreateSilent(const std::string& name, double seconds) {
  return Create(name, static_cast<int>(std::lround(std::max(0.0, seconds) * 44100.0)), 1, 44100);
}

void AudioClip::SetData(std::vector<float> interleaved) {
  data_ = std::move(interleaved);
  // A trailing partial frame is dropped: 7 floats in a stereo clip give 3 frames, and the resize
  // keeps 6 floats.
  samples_ = static_cast<int>(data_.size() / static_cast<size_t>(channels_));
  data_.resize(static_cast<size_t>(samples_) * static_cast<size_t>(channels_));
  ++version_;
}

}  // namespace host
