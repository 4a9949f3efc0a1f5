/*
 * Supplies the noise, filter tuning, envelopes and levelling that the recipes build on, and writes
 * a finished Sound to disk. Noise and envelopes are evaluated sample by sample, while Normalize
 * needs the whole buffer and so runs after it is filled. WriteWav reports failure through its
 * return value and the error text.
 */
#include "synth.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace assetgen {

double Noise::Uniform() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 7;
  state_ ^= state_ << 17;
  // The top 53 bits fit a double exactly, so the result stays below 1.
  return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
}

// Leaves y_ alone, so a recipe can move the cutoff mid-sound without resetting the filter.
void LowPass::SetCutoff(double cutoffHz, int rate) {
  double x = std::exp(-2.0 * kPi * cutoffHz / rate);
  a_ = 1.0 - x;
}

double AttackDecay(double t, double attack, double decay) {
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

double FadeOut(double t, double length, double fade) {
  double left = length - t;
  if (left <= 0) return 0;
  if (left >= fade) return 1;
  double x = left / fade;
  return x * x * (3 - 2 * x);
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Normalize(Sound& sound, double peak) {
  float loudest = 0;
  for (float s : sound.samples) loudest = std::max(loudest, std::fabs(s));
  // Silence stays as it is; there is no peak to divide by.
  if (loudest <= 0) return;
  float k = static_cast<float>(peak / loudest);
  for (float& s : sound.samples) s *= k;
}

bool WriteWav(const Sound& sound, const std::string& path, std::string& error) {
  SF_INFO info{};
  info.samplerate = sound.rate;
  info.channels = sound.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  std::string temp = path + ".tmp";
  SNDFILE* file = sf_open(temp.c_str(), SFM_WRITE, &info);
  if (!file) {
    error = temp + ": " + sf_strerror(nullptr);
    return false;
  }
  // Clip instead of wrapping if a sound ever overshoots.
  sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
  sf_count_t frames = static_cast<sf_count_t>(sound.frames());
  sf_count_t written = sf_writef_float(file, sound.samples.data(), frames);
  int closed = sf_close(file);
  // Closing can fail after a full write, so both results count.
  if (written != frames || closed != 0) {
    error = temp + ": short write";
    std::remove(temp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    error = path + ": " + ec.message();
    return false;
  }
  return true;
}

}  // namespace assetgen
