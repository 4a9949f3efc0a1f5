/*
 * Synthesises the game's effects and loops as float samples and lists them by name for the caller
 * to render. An effect fills a silent mono buffer in one pass over its frames, then goes through
 * Normalize and FadeEnds. The two loops add overlapping events into a LoopBuffer instead, and
 * ToSound scales the sum. Noise sources and filters live inside the recipe that uses them, so
 * recipes can run in any order. Within a recipe, one noise draw added or moved changes the samples
 * after it.
 */
#include "sounds.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

constexpr int kRate = 44100;

Sound Mono(double seconds) {
  Sound s;
  s.rate = kRate;
  s.channels = 1;
  s.samples.assign(static_cast<size_t>(seconds * kRate), 0.0f);
  return s;
}

// Frame 0 gets gain 0 and the last frame nearly 0, so the sound starts and stops without a click.
// The gain is at most 1, so running this after Normalize cannot push a sample over the peak.
void FadeEnds(Sound& s, double fadeIn, double fadeOut) {
  const double len = s.seconds();
  for (size_t f = 0; f < s.frames(); ++f) {
    double t = static_cast<double>(f) / s.rate;
    double g = std::min(1.0, t / fadeIn) * FadeOut(t, len, fadeOut);
    for (int c = 0; c < s.channels; ++c) s.samples[f * s.channels + c] *= static_cast<float>(g);
  }
}

Sound Gunfire() {
  Sound s = Mono(0.45);
  Noise noise(11);
  LowPass crackTone(8000, kRate), tailTone(1200, kRate);
  double phase = 0;
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = static_cast<double>(i) / kRate;
    crackTone.SetCutoff(1500 + 6500 * std::exp(-t / 0.02), kRate);
    double crack = crackTone(noise.White()) * AttackDecay(t, 0.001, 0.025);
    double f = 45 + 110 * std::exp(-t / 0.03);
    // The pitch slides from 155 Hz towards 45, so the phase is summed step by step; sin(2 * pi * f
    // * t) with a changing f would not follow the sweep.
    phase += 2 * kPi * f / kRate;
    double thump = 0.9 * std::sin(phase) * AttackDecay(t, 0.002, 0.08);
    double tail = 0.25 * tailTone(noise.White()) * std::exp(-t / 0.12);
    s.samples[i] = static_cast<float>(std::tanh(1.5 * (1.6 * crack + thump + tail)));
  }
  Normalize(s, 0.9);
  FadeEnds(s, 0.0005, 0.03);
  return s;
}

Sound Alert() {
  Sound s = Mono(0.7);
  struct Beep {
    double start, hz, decay;
  };
  const Beep beeps[] = {{0.0, 880.0, 0.15}, {0.25, 1318.5, 0.25}};
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0;
    for (const Beep& b : beeps) {
      double u = t - b.start;
      if (u < 0) continue;
      double x = 2 * kPi * b.hz * u;
      v += (std::sin(x) + 0.3 * std::sin(3 * x) + 0.12 * std::sin(5 * x)) * AttackDecay(u, 0.005, b.decay);
    }
    s.samples[i] = static_cast<float>(v);
  }
  Normalize(s, 0.7);
  FadeEnds(s, 0.001, 0.05);
  return s;
}

Sound Death() {
  const double len = 1.4;
  Sound s = Mono(len);
  Noise noise(23);
  LowPass tone(1800, kRate), breath(800, kRate);
  double phase = 0;
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = (60 + 220 * std::exp(-t * 1.1)) * (1 + 0.03 * std::sin(2 * kPi * 5.5 * t));
    phase += 2 * kPi * f / kRate;
    double saw = 0;
    // Six harmonics at 1/k make a rough sawtooth; the highest stays below 6 * 289 = 1734 Hz, far
    // under half the sample rate, so nothing aliases.
    for (int k = 1; k <= 6; ++k) saw += std::sin(k * phase) / k;
    // The max keeps the base from going negative, where pow with exponent 1.5 gives NaN.
    double env = std::min(1.0, t / 0.02) * std::pow(std::max(0.0, 1 - t / len), 1.5);
    s.samples[i] = static_cast<float>((tone(saw) + 0.1 * breath(noise.White())) * env);
  }
  Normalize(s, 0.8);
  FadeEnds(s, 0.002, 0.1);
  return s;
}

Sound Hit() {
  Sound s = Mono(0.25);
  Noise noise(37);
  HighPass click(2000, kRate);
  double phase = 0;
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = static_cast<double>(i) / kRate;
    phase += 2 * kPi * (60 + 90 * std::exp(-t / 0.02)) / kRate;
    double thud = std::sin(phase) * AttackDecay(t, 0.001, 0.06);
    double snap = 0.5 * click(noise.White()) * AttackDecay(t, 0.0005, 0.004);
    s.samples[i] = static_cast<float>(thud + snap);
  }
  Normalize(s, 0.85);
  FadeEnds(s, 0.0005, 0.03);
  return s;
}

Sound Click() {
  Sound s = Mono(0.06);
  Noise noise(41);
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double tick = std::sin(2 * kPi * 1800 * t) * AttackDecay(t, 0.0005, 0.008);
    s.samples[i] = static_cast<float>(tick + 0.3 * noise.White() * AttackDecay(t, 0.0002, 0.002));
  }
  Normalize(s, 0.6);
  FadeEnds(s, 0.0003, 0.01);
  return s;
}

Sound Crash() {
  const double len = 2.2;
  Sound s = Mono(len);
  Noise noise(53);
  LowPass body(3000, kRate), rumble(150, kRate);
  HighPass debrisTone(1500, kRate);
  struct Debris {
    double at, decay, gain;
  };
  std::vector<Debris> debris;
  for (int k = 0; k < 25; ++k) {
    double at = noise.Range(0.1, 1.6);
    // Later pieces are quieter: the factor is 0.94 at 0.1 s and 0.06 at 1.6 s. Braces evaluate
    // left to right, so decay is drawn before gain and the result repeats.
    debris.push_back({at, noise.Range(0.02, 0.06), noise.Range(0.2, 0.6) * (1.7 - at) / 1.7});
  }
  const double ring[] = {523.0, 1187.0, 1795.0};
  for (size_t i = 0; i < s.frames(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double w = noise.White();
    double v = body(w) * AttackDecay(t, 0.002, 0.25) + 1.5 * rumble(w) * AttackDecay(t, 0.005, 0.6);
    double d = 0;
    // Pieces not yet due add 0, because AttackDecay returns 0 for negative time. One filtered
    // noise stream serves all the pieces, with the summed envelopes as its gain.
    for (const Debris& b : debris) d += b.gain * AttackDecay(t - b.at, 0.001, b.decay);
    v += debrisTone(noise.White()) * d;
    for (double hz : ring) v += 0.05 * std::sin(2 * kPi * hz * t) * AttackDecay(t, 0.003, 0.5);
    s.samples[i] = static_cast<float>(v);
  }
  Normalize(s, 0.9);
  FadeEnds(s, 0.001, 0.2);
  return s;
}

// Loops are rendered on a circle: every event that runs past the end continues at the start,
// so the file plays seamlessly end to start.
struct LoopBuffer {
  int channels;
  size_t frames;
  std::vector<double> data;
  // Members initialise in declaration order, so frames must stay declared before data, whose size
  // uses it. The samples start at 0.
  LoopBuffer(int ch, double seconds) : channels(ch), frames(static_cast<size_t>(seconds * kRate)), data(frames * ch) {}
  // With 264600 frames, frame 264610 lands on 10. frames must not be 0, or the modulo divides by
  // zero.
  void Add(size_t frame, int channel, double v) { data[(frame % frames) * channels + channel] += v; }
  // Constant-power pan: the squared gains add up to 1, with 0.707 on each side at pan 0. It needs
  // two channels, and a pan outside -1 to 1 takes the root of a negative number.
  void AddPanned(size_t frame, double v, double pan) {  // pan -1 (left) to 1 (right)
    Add(frame, 0, v * std::sqrt(0.5 * (1 - pan)));
    Add(frame, 1, v * std::sqrt(0.5 * (1 + pan)));
  }
  // No FadeEnds here: fading the ends would leave a gap at the seam.
  Sound ToSound(double peak) const {
    Sound s;
    s.rate = kRate;
    s.channels = channels;
    s.samples.assign(data.begin(), data.end());
    Normalize(s, peak);
    return s;
  }
};

Sound Rain() {
  const double len = 6.0;
  LoopBuffer loop(2, len);
  Noise noise(67);
  // Hiss: filtered noise, crossfaded over its seam so that the last frame runs into the first.
  const size_t fade = kRate / 2;
  for (int c = 0; c < 2; ++c) {
    LowPass lp(4000, kRate), low(200, kRate);
    HighPass hp(300, kRate);
    std::vector<double> hiss(loop.frames + fade);
    for (double& h : hiss) {
      double w = noise.White();
      h = 0.25 * hp(lp(w)) + 0.1 * low(w) * 3;
    }
    for (size_t f = 0; f < loop.frames; ++f) {
      double v = hiss[f];
      if (f < fade) {
        double x = static_cast<double>(f) / fade;
        // At f = 0 this is exactly hiss[loop.frames], the sample that follows the loop's last one,
        // and by f = fade the start has taken over. The square roots keep the loudness steady
        // because the two stretches of noise are unrelated.
        v = hiss[f] * std::sqrt(x) + hiss[loop.frames + f] * std::sqrt(1 - x);
      }
      loop.Add(f, c, v);
    }
  }
  // Drops: short pings scattered over the loop and the stereo field.
  for (int k = 0; k < 300; ++k) {
    size_t at = static_cast<size_t>(noise.Range(0, static_cast<double>(loop.frames)));
    double hz = noise.Range(2000, 5000), gain = noise.Range(0.05, 0.2), pan = noise.Range(-0.9, 0.9);
    for (size_t i = 0; i < static_cast<size_t>(0.03 * kRate); ++i) {
      double t = static_cast<double>(i) / kRate;
      double v = gain * (std::sin(2 * kPi * hz * t) + 0.5 * noise.White()) * AttackDecay(t, 0.0005, 0.008);
      loop.AddPanned(at + i, v, pan);
    }
  }
  return loop.ToSound(0.6);
}

Sound Music() {
  // 80 beats a minute, eight bars of four: 24 seconds, C G Am F | C G F G, which leads back to C.
  const double beat = 0.75, bar = 4 * beat;
  const int bars = 8;
  LoopBuffer loop(2, bars * bar);
  LoopBuffer echoBus(2, bars * bar);
  Noise noise(79);
  struct Chord {
    int notes[3];
    int bass;
  };
  const Chord C{{60, 64, 67}, 36}, G{{59, 62, 67}, 43}, Am{{57, 60, 64}, 45}, F{{57, 60, 65}, 41};
  const Chord song[bars] = {C, G, Am, F, C, G, F, G};
  auto at = [](double seconds) { return static_cast<size_t>(seconds * kRate); };

  for (int b = 0; b < bars; ++b) {
    const Chord& chord = song[b];
    const double start = b * bar;
    // Pad: two slightly detuned soft voices per note, spread left and right, swelling in.
    for (int n = 0; n < 3; ++n) {
      for (int voice = 0; voice < 2; ++voice) {
        double hz = NoteHz(chord.notes[n]) * (voice ? 1.0017 : 0.9983);
        double pan = voice ? 0.6 : -0.6;
        const double length = bar + 0.8;
        for (size_t i = 0; i < at(length); ++i) {
          double t = static_cast<double>(i) / kRate;
          // After the bar the note dies away over the extra 0.8 s, down to about 0.04, under the
          // next chord's 0.4 s rise; the last bar's tail wraps into the first.
          double env = std::min(1.0, t / 0.4) * (t < bar ? 1.0 : std::exp(-(t - bar) / 0.25));
          double x = 2 * kPi * hz * t;
          double v = 0.05 * env * (std::sin(x) + 0.3 * std::sin(2 * x) + 0.12 * std::sin(3 * x));
          loop.AddPanned(at(start) + i, v, pan);
        }
      }
    }
    // Bass: root on beat one, fifth on beat three, plucked.
    for (int half = 0; half < 2; ++half) {
      double hz = NoteHz(chord.bass + (half ? 7 : 0));
      for (size_t i = 0; i < at(2 * beat); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = 2 * kPi * hz * t;
        double v = 0.28 * (std::sin(x) + 0.4 * std::sin(2 * x)) * AttackDecay(t, 0.004, 0.5);
        loop.AddPanned(at(start + half * 2 * beat) + i, v, 0.0);
      }
    }
    // Bells: eighth notes over the chord an octave up; the second half of the song adds a top line.
    static const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
    for (int e = 0; e < 8; ++e) {
      int note = chord.notes[pattern[e]] + 12;
      // From bar five on, the fourth and eighth notes go up a fifth: over C, the fourth is 64 + 12
      // + 7 = 83.
      if (b >= 4 && (e == 3 || e == 7)) note += 7;
      double hz = NoteHz(note);
      double pan = (e % 2) ? 0.35 : -0.35;
      double gain = (e % 2) ? 0.075 : 0.1;
      for (size_t i = 0; i < at(0.9); ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = 2 * kPi * hz * t;
        // The partial at 2.01 is slightly out of tune and fades much faster than the note, which
        // gives the struck edge.
        double v = gain * (std::sin(x) + 0.2 * std::sin(2.01 * x) * std::exp(-t / 0.08)) * AttackDecay(t, 0.003, 0.3);
        loop.AddPanned(at(start + e * beat / 2) + i, v, pan);
        echoBus.AddPanned(at(start + e * beat / 2) + i, v, -pan);
      }
    }
    // A soft pulse: a low thump on beats one and three, a shaker on the off-beats.
    for (int k = 0; k < 4; ++k) {
      if (k % 2 == 0)
        for (size_t i = 0; i < at(0.25); ++i) {
          double t = static_cast<double>(i) / kRate;
          double v = 0.22 * std::sin(2 * kPi * (50 + 40 * std::exp(-t / 0.02)) * t) * AttackDecay(t, 0.002, 0.09);
          loop.AddPanned(at(start + k * beat) + i, v, 0.0);
        }
      HighPass shaker(6000, kRate);
      for (size_t i = 0; i < at(0.06); ++i) {
        double t = static_cast<double>(i) / kRate;
        loop.AddPanned(at(start + k * beat + beat / 2) + i, 0.03 * shaker(noise.White()) * AttackDecay(t, 0.003, 0.015),
                       0.2);
      }
    }
  }
  // Echo of the bells, three eighths later with feedback, run over the loop twice so that the
  // second pass carries the tails of the first across the seam.
  const size_t delay = at(3 * beat / 2);
  const double feedback = 0.35, wet = 0.3;
  std::vector<double> y(2 * loop.frames * 2, 0.0);
  // Starting at delay keeps the unsigned n - delay from wrapping below 0, and counting up means
  // the fed-back frame is already done. The dry index wraps, so both passes hear the same bells.
  // Feedback must stay below 1 for the repeats to die away.
  for (size_t n = delay; n < 2 * loop.frames; ++n)
    for (int c = 0; c < 2; ++c) {
      double dry = echoBus.data[((n - delay) % loop.frames) * 2 + c];
      y[n * 2 + c] = dry + feedback * y[(n - delay) * 2 + c];
    }
  // Only the second pass is mixed in. The first starts from silence and lacks the echoes that
  // cross the seam; the second has them, and what is still missing has shrunk through about twenty
  // rounds of feedback.
  for (size_t f = 0; f < loop.frames; ++f)
    for (int c = 0; c < 2; ++c) loop.Add(f, c, wet * y[(loop.frames + f) * 2 + c]);
  return loop.ToSound(0.8);
}

}  // namespace

// Only the table is built here, on the first call; a sound is rendered when its make is called.
// Names must differ, since the caller makes file names from them.
const std::vector<SoundRecipe>& GameSounds() {
  static const std::vector<SoundRecipe> recipes{
      {"gunfire", Gunfire}, {"alert", Alert}, {"death", Death}, {"hit", Hit},
      {"click", Click},     {"crash", Crash}, {"rain", Rain},   {"music", Music},
  };
  return recipes;
}

}  // namespace assetgen
