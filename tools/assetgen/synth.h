#pragma once
// Small synthesis toolkit for the sound generator: deterministic noise, oscillators, envelopes,
// filters and a WAV writer. Everything is seeded, so each build writes the same files.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

constexpr double kPi = 3.14159265358979323846;

// xorshift: repeatable noise without depending on the standard library's engines.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed ? seed : 0x9e3779b97f4a7c15ull) {}
  double Uniform();                             // [0, 1)
  double White() { return Uniform() * 2 - 1; }  // [-1, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Uniform(); }

 private:
  uint64_t state_;
};

// One-pole low-pass (cutoff in Hz).
class LowPass {
 public:
  LowPass(double cutoffHz, int rate) { SetCutoff(cutoffHz, rate); }
  void SetCutoff(double cutoffHz, int rate);
  double operator()(double x) { return y_ += a_ * (x - y_); }

 private:
  double a_ = 1, y_ = 0;
};

// One-pole high-pass (cutoff in Hz).
class HighPass {
 public:
  HighPass(double cutoffHz, int rate) : low_(cutoffHz, rate) {}
  double operator()(double x) { return x - low_(x); }

 private:
  LowPass low_;
};

// Attack / exponential decay envelope: 0 before t = 0, linear rise over `attack` seconds,
// then exp(-(t - attack) / decay).
double AttackDecay(double t, double attack, double decay);
// A smooth fade to 0 over the last `fade` seconds of a sound `length` long.
double FadeOut(double t, double length, double fade);
// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(int midi);

// Interleaved floats; `channels` per frame.
struct Sound {
  int rate = 44100;
  int channels = 1;
  std::vector<float> samples;
  size_t frames() const { return samples.size() / static_cast<size_t>(channels); }
  double seconds() const { return static_cast<double>(frames()) / rate; }
};

// Scales the sound so its loudest sample is `peak`.
void Normalize(Sound& sound, double peak);
// Writes 16-bit PCM WAV through a temporary file, so an interrupted build leaves no half file.
bool WriteWav(const Sound& sound, const std::string& path, std::string& error);

}  // namespace assetgen
