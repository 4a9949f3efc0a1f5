// Clips: the sounds the build generates, loading from WAV, and the device backend.
#include "host/audio/audio_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/audio/null_mixer.h"
#include "host/scene/asset_database.h"
#include "host/services.h"
#include "support/world.h"

namespace {

// One row of the table of generated sounds; both length limits are inclusive.
struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  bool loop;  // loops must join end to start without a click
};

// Takes absolute values so that negative swings count as well; a clip without samples gives 0.
float Peak(const host::AudioClip& clip) {
  float peak = 0;
  for (float s : clip.data()) peak = std::max(peak, std::fabs(s));
  return peak;
}

// The largest jump between neighbouring frames, over a channel.
float LargestStep(const host::AudioClip& clip, int channel) {
  // Samples are interleaved, so channel c of frame f sits at f * ch + c. In a stereo clip, frame 3
  // of channel 1 is at index 7, and its neighbour in frame 2 is at index 5.
  const auto& d = clip.data();
  const size_t ch = static_cast<size_t>(clip.channels());
  float worst = 0;
  // Starts at 1 because each frame is compared with the one before it; a clip of one frame gives
  // 0.
  for (size_t f = 1; f < static_cast<size_t>(clip.samples()); ++f)
    worst = std::max(worst, std::fabs(d[f * ch + channel] - d[(f - 1) * ch + channel]));
  return worst;
}

}  // namespace

TEST(GeneratedSounds, EveryClipTheGameUsesIsBuiltWithAPlausibleLength) {
  host::testing::World world;
  const Expected expected[] = {
      {"gunfire", 0.1, 1.5, false}, {"alert", 0.2, 2.0, false}, {"death", 0.5, 3.0, false}, {"hit", 0.05, 1.0, false},
      {"click", 0.01, 0.3, false},  {"crash", 0.5, 4.0, false}, {"rain", 2.0, 20.0, true},  {"music", 20.0, 30.0, true},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.name);
    std::string error;
    auto* clip = host::AssetDatabase::Get().Find<host::AudioClip>(e.name, &error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_GE(clip->length(), e.minSeconds);
    EXPECT_LE(clip->length(), e.maxSeconds);
    EXPECT_GT(Peak(*clip), 0.2f);  // audible
    EXPECT_LE(Peak(*clip), 1.0f);  // not clipped
    const auto& d = clip->data();
    // Index of the first sample in the last frame. A stereo clip of 100 frames has 200 samples, so
    // last is 198 and the two channels end at 198 and 199. The clip must not be empty, or the
    // subtraction would wrap around.
    const size_t last = d.size() - static_cast<size_t>(clip->channels());
    for (int c = 0; c < clip->channels(); ++c) {
      // When a loop wraps, the last frame is followed by the first, so that step is measured
      // against the steps inside the clip for the same channel.
      if (e.loop) {
        // The seam is no larger a jump than the sound makes anywhere else.
        EXPECT_LE(std::fabs(d[last + c] - d[c]), LargestStep(*clip, c) + 1e-4f);
      } else {
        EXPECT_LT(std::fabs(d[c]), 0.05f);  // effects start and end at rest (no click)
        EXPECT_LT(std::fabs(d[last + c]), 0.05f);
      }
    }
  }
}

TEST(AudioClips, AMissingOrBrokenFileIsReportedWithItsPath) {
  host::testing::World world;
  auto& db = host::AssetDatabase::Get();
  std::string dir = ::testing::TempDir() + "audio_clips";
  std::filesystem::create_directories(dir + "/audio");
  // The text begins with the right four letters but has no valid chunks after them, so checking
  // the first tag alone would not catch it. The temporary stream closes at the end of the
  // statement, which puts the bytes on disk before the lookup.
  std::ofstream(dir + "/audio/broken.wav") << "RIFF this is not a sound";
  db.SetGeneratedRoot(dir);
  std::string error;
  EXPECT_EQ(db.Find<host::AudioClip>("nothing", &error), nullptr);
  EXPECT_NE(error.find("audio clip 'nothing' not found"), std::string::npos) << error;
  EXPECT_EQ(db.Find<host::AudioClip>("broken", &error), nullptr);
  EXPECT_NE(error.find(dir + "/audio/broken.wav"), std::string::npos) << error;
  EXPECT_EQ(db.Find<host::AudioClip>("../secret", &error), nullptr);  // names never leave the folder
}

TEST(AudioClips, AWavFileLoadsWithItsLengthAndLayout) {
  std::string path = ::testing::TempDir() + "tone.wav";
  {
    // A 16-bit stereo WAV of 22050 frames at 22050 Hz, written by hand: exactly 1 second.
    const uint32_t frames = 22050, rate = 22050, channels = 2, bytes = frames * channels * 2;
    // The stream lives in this block so that it is closed and flushed before LoadFile reads the
    // path.
    std::ofstream f(path, std::ios::binary);
    // Writes the bytes in the machine's own order, which matches the format only on a
    // little-endian host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    // The RIFF size counts what follows its own field: 4 bytes for "WAVE", 24 for the format chunk
    // and 8 for the data header, making 36, plus 22050 * 2 * 2 = 88200 bytes of samples.
    f.write("RIFF", 4), u32(36 + bytes), f.write("WAVE", 4);
    f.write("fmt ", 4), u32(16), u16(1), u16(channels), u32(rate), u32(rate * channels * 2), u16(channels * 2), u16(16);
    f.write("data", 4), u32(bytes);
    // 16384 / 32768 is 0.5. The cast keeps the bit pattern of -16384, and the opposite signs would
    // reveal swapped channels.
    for (uint32_t i = 0; i < frames; ++i) u16(16384), u16(static_cast<uint16_t>(-16384));
  }
  std::string error;
  auto clip = host::AudioClip::LoadFile(path, error);
  ASSERT_NE(clip, nullptr) << error;
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);
  EXPECT_EQ(clip->channels(), 2);
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_NEAR(clip->data()[0], 0.5f, 1e-4);
  EXPECT_NEAR(clip->data()[1], -0.5f, 1e-4);
}

// The device backend needs OpenAL Soft, whose driver choice is read once per process: each
// case runs in a fresh process of its own.
class AudioDevice : public ::testing::Test {
 protected:
  // In this style the death test's child runs the test binary anew instead of going on from a
  // fork, so it does not inherit a library that has already read its driver choice.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AudioDevice, WithoutADeviceTheGameFallsBackToTheNullMixerWithOneWarning) {
  // The block runs in a child process that reports back only through its exit code, so the checks
  // are folded into one bool. The driver variable is set first, and the world is built without
  // services so that they can be installed with desktop options.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        host::testing::WorldOptions o;
        o.installServices = false;
        host::testing::World world(o);
        host::ServiceOptions desktop;
        desktop.headless = false;
        host::InstallServices(world.engine(), desktop);
        auto* system = host::AudioSystem::Find();
        bool ok = system && system->backend().name() == "null" && world.log().Count("the game runs without sound") == 1;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(AudioDevice, OnADeviceSourcesKeepTheSameTiming) {
  // A played clip and a one-shot of the same clip are paused for a frame and resumed. One frame
  // was heard before the pause, so a further full clip length must be enough to end both and leave
  // no voices. The backend's name is compared only by its "OpenAL" prefix.
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "null", 1);  // OpenAL Soft's silent output: a real device path
        host::testing::WorldOptions o;
        o.installServices = false;
        host::testing::World world(o);
        host::ServiceOptions desktop;
        desktop.headless = false;
        host::InstallServices(world.engine(), desktop);
        auto* system = host::AudioSystem::Find();
        bool ok = system && system->backend().name().rfind("OpenAL", 0) == 0;
        auto* clip = host::AssetDatabase::Get().Find<host::AudioClip>("gunfire");
        auto& go = world.Create("Gun");
        auto* source = go.AddComponent<host::AudioSource>();
        source->clip = clip;
        source->Play();
        source->PlayOneShot(clip, 0.5f);
        world.Step();
        source->Pause();
        world.Step();
        source->UnPause();
        ok = ok && clip && source->isPlaying();
        world.AdvanceReal(clip ? clip->length() : 0.0);
        ok = ok && !source->isPlaying() && system->Voices().empty();
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}
