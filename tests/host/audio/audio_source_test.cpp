// Audio sources on the null mixer: timing on the real-time clock, pauses, the listener's
// master volume and global pause, one-shots and the source's life.
#include "host/audio/audio_source.h"

#include <gtest/gtest.h>

#include <cmath>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_listener.h"
#include "host/audio/audio_system.h"
#include "host/audio/null_mixer.h"
#include "host/scene/asset_database.h"
#include "support/world.h"

namespace {

// Wraps a test world with the few steps the tests share: register a silent clip, put a source on a
// new object, and read back what the null mixer was told. Clips are silent because just their
// length and name matter here.
struct AudioWorld {
  explicit AudioWorld(double frameSeconds = 1.0 / 60.0) : world(Options(frameSeconds)) {}
  // Static because the constructor calls it while world is still being initialised; it must not
  // touch any member.
  static host::testing::WorldOptions Options(double frameSeconds) {
    host::testing::WorldOptions o;
    o.frameSeconds = frameSeconds;
    return o;
  }
  host::testing::World world;
  // The name is the key twice over: it files the clip in the asset database and is what a mixer
  // voice reports, so clips within one test need different names for DeviceGain to tell them
  // apart.
  host::AudioClip& Clip(const std::string& name, double seconds) {
    return host::AssetDatabase::Get().Add<host::AudioClip>(name, host::AudioClip::CreateSilent(name, seconds));
  }
  // The object is active when the component is added, so the source is enabled before it has a
  // clip. Play-on-awake therefore starts nothing here, and the tests call Play themselves.
  host::AudioSource& Source(const std::string& name, host::AudioClip* clip) {
    host::GameObject& go = world.Create(name);
    auto* s = go.AddComponent<host::AudioSource>();
    s->clip = clip;
    return *s;
  }
  // Casting to a reference throws std::bad_cast if the backend is some other mixer, so a wrong
  // setup ends the test instead of reading a null pointer.
  host::NullMixer& mixer() { return dynamic_cast<host::NullMixer&>(host::AudioSystem::Find()->backend()); }
  // The gain the device was last told for the voice playing `clip`; -1 when none plays it.
  float DeviceGain(const std::string& clip) {
    // The first voice with this clip wins, so the result says little when several one-shots share
    // a clip. A paused voice reads as 0 whatever gain it holds, which means 0 alone does not tell
    // silence from a pause.
    for (auto& [id, v] : mixer().voices())
      if (v.clip == clip) return v.paused ? 0.0f : v.gain;
    return -1.0f;
  }
};

}  // namespace

// ---- timing ----------------------------------------------------------------------------------

struct TimingCase {
  // Becomes the suffix of the generated test name, so it must be unique in the suite and hold no
  // spaces.
  const char* name;
  double frameSeconds;
  // Varies only to show that it has no effect: the clip has to end by real time at each scale.
  float timeScale;
};

class AudioTiming : public ::testing::TestWithParam<TimingCase> {};

TEST_P(AudioTiming, IsPlayingEndsWhenTheClipsLengthOfRealTimeHasPassed) {
  AudioWorld w(GetParam().frameSeconds);
  host::Time::SetTimeScale(GetParam().timeScale);
  auto& source = w.Source("Speaker", &w.Clip("beep", 1.0));
  source.playOnAwake = false;
  source.Play();
  EXPECT_TRUE(source.isPlaying());
  // Rounded, not truncated, because 1.0 divided by a binary fraction such as 1.0 / 60.0 may land
  // just under the whole number. The cases give 60, 10 and 30 frames.
  const int frames = static_cast<int>(std::lround(1.0 / GetParam().frameSeconds));
  // Stops one frame short of the end. At 60 frames a second that is 59/60, about 0.983 s, so the
  // source must still play.
  w.world.Step(frames - 1);
  EXPECT_TRUE(source.isPlaying());
  EXPECT_NEAR(source.time(), 1.0 - GetParam().frameSeconds, 1e-4);
  w.world.Step();
  EXPECT_FALSE(source.isPlaying());
  // The device voice has to go in the same frame as the source's own state, or finished sounds
  // would pile up in the mixer.
  EXPECT_TRUE(w.mixer().voices().empty());
}

// The last two cases separate the clocks. In StoppedGameTime no game time passes at all, and in
// SlowMotion 30 frames make one real second but 0.25 s of game time; the clip ends after the real
// second in both.
INSTANTIATE_TEST_SUITE_P(Clocks, AudioTiming,
                         ::testing::Values(TimingCase{"SixtyFrames", 1.0 / 60.0, 1.0f},
                                           TimingCase{"TenFrames", 0.1, 1.0f},
                                           TimingCase{"StoppedGameTime", 1.0 / 60.0, 0.0f},
                                           TimingCase{"SlowMotion", 1.0 / 30.0, 0.25f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AudioSource, ALoopingSourcePlaysOnAndWrapsItsTime) {
  AudioWorld w;
  auto& source = w.Source("Rain", &w.Clip("rain", 0.5));
  source.loop = true;
  source.Play();
  w.world.AdvanceReal(1.75);
  EXPECT_TRUE(source.isPlaying());
  // 1.75 s over a 0.5 s clip is three full cycles, 1.5 s, and 0.25 s into the fourth.
  EXPECT_NEAR(source.time(), 0.25, 1e-3);
  source.loop = false;  // the current cycle is the last
  // From 0.25 s another 0.3 s reaches 0.55 s, past the 0.5 s end of the cycle under way.
  w.world.AdvanceReal(0.3);
  EXPECT_FALSE(source.isPlaying());
}

TEST(AudioSource, APausedSourceIsNotPlayingAndResumesWhereItWas) {
  AudioWorld w;
  auto& source = w.Source("Radio", &w.Clip("song", 2.0));
  source.Play();
  w.world.AdvanceReal(0.5);
  source.Pause();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_TRUE(source.isPaused());
  // Longer than the whole 2 s clip, so a clock that ran on through the pause would have ended it.
  w.world.AdvanceReal(3.0);
  EXPECT_NEAR(source.time(), 0.5, 1e-6);
  EXPECT_EQ(w.DeviceGain("song"), 0.0f);  // held on the device too
  source.UnPause();
  // Asserted rather than expected, because the next lines dereference begin(), which an empty
  // container does not allow.
  ASSERT_EQ(w.mixer().voices().size(), 1u);
  EXPECT_FALSE(w.mixer().voices().begin()->second.paused);
  EXPECT_NEAR(w.mixer().voices().begin()->second.startOffset, 0.5, 1e-6);  // resumed at its place
  w.world.Step();
  EXPECT_TRUE(source.isPlaying());
  // The remaining 1.5 s are 90 frames. One was stepped above and this adds 88, so the source is at
  // 89 and still playing; the next Step is the 90th and ends it.
  w.world.AdvanceReal(1.5 - 2.0 / 60.0);
  EXPECT_TRUE(source.isPlaying());
  w.world.Step();
  EXPECT_FALSE(source.isPlaying());  // 2 s played in all
}

TEST(AudioSource, PlayRestartsAndStopRewinds) {
  AudioWorld w;
  auto& source = w.Source("Radio", &w.Clip("song", 2.0));
  source.Play();
  w.world.AdvanceReal(1.0);
  // Playing again without a Stop must go back to the start. Had the first run continued, 1.0 s and
  // the later 1.5 s would exceed the 2 s clip, and the isPlaying check below would fail.
  source.Play();
  EXPECT_NEAR(source.time(), 0.0, 1e-9);
  w.world.AdvanceReal(1.5);
  EXPECT_TRUE(source.isPlaying());
  source.Stop();
  EXPECT_FALSE(source.isPlaying());
  EXPECT_EQ(source.time(), 0.0f);
  // Pausing a stopped source must leave no paused state behind that could hold the next Play.
  source.Pause();  // nothing to pause
  source.Play();
  EXPECT_TRUE(source.isPlaying());
}

// ---- listener --------------------------------------------------------------------------------

TEST(AudioListener, GlobalPauseHoldsEverySourceWhereItIsUntilLifted) {
  AudioWorld w;
  auto& music = w.Source("Music", &w.Clip("music", 3.0));
  auto& ui = w.Source("Click", &w.Clip("click", 3.0));
  // Exempts this source from the global pause, so it serves as the running clock beside the held
  // one.
  ui.ignoreListenerPause = true;
  music.Play();
  ui.Play();
  w.world.AdvanceReal(1.0);
  host::AudioListener::SetPause(true);
  EXPECT_TRUE(host::AudioListener::pause());
  w.world.AdvanceReal(1.0);
  EXPECT_TRUE(music.isPlaying());  // held, not stopped
  // Two seconds have passed since Play, but the second one fell in the pause: music stays at 1.0 s
  // while the exempt click reaches 2.0 s.
  EXPECT_NEAR(music.time(), 1.0, 1e-6);
  EXPECT_NEAR(ui.time(), 2.0, 1e-6);
  EXPECT_EQ(w.DeviceGain("music"), 0.0f);
  EXPECT_EQ(w.DeviceGain("click"), 1.0f);

  // A sequence that waits for the source to finish waits through the pause.
  w.world.AdvanceReal(10.0);
  EXPECT_TRUE(music.isPlaying());
  host::AudioListener::SetPause(false);
  // Music has 2 s of its 3 s left, which is 120 frames. This runs 119 of them and the single Step
  // below the last.
  w.world.AdvanceReal(2.0 - 1.0 / 60.0);
  EXPECT_TRUE(music.isPlaying());
  w.world.Step();
  EXPECT_FALSE(music.isPlaying());
}

TEST(AudioListener, MasterVolumeScalesEverySourceOnTheDevice) {
  AudioWorld w;
  auto& music = w.Source("Music", &w.Clip("music", 5.0));
  auto& voice = w.Source("Voice", &w.Clip("voice", 5.0));
  music.volume = 0.5f;
  voice.ignoreListenerVolume = true;
  music.Play();
  voice.Play();
  host::AudioListener::SetVolume(0.5f);
  w.world.Step();
  // Source volume times master volume, 0.5 * 0.5 = 0.25. The voice ignores the master and stays at
  // its own 1.0.
  EXPECT_FLOAT_EQ(w.DeviceGain("music"), 0.25f);
  EXPECT_FLOAT_EQ(w.DeviceGain("voice"), 1.0f);

  host::AudioListener::SetVolume(0.0f);  // the stopped state: silent, still playing
  w.world.Step();
  EXPECT_FLOAT_EQ(w.DeviceGain("music"), 0.0f);
  EXPECT_TRUE(music.isPlaying());

  host::AudioListener::SetVolume(1.0f);
  music.volume = 0.8f;  // the settings slider writes the music volume every frame
  w.world.Step();
  EXPECT_FLOAT_EQ(w.DeviceGain("music"), 0.8f);
  // Mute wins over the volume of 0.8 set just before, without the volume being changed.
  music.mute = true;
  w.world.Step();
  EXPECT_FLOAT_EQ(w.DeviceGain("music"), 0.0f);
}

TEST(AudioListener, VolumesAreClampedToTheUnitRange) {
  AudioWorld w;
  host::AudioListener::SetVolume(3.0f);
  EXPECT_EQ(host::AudioListener::volume(), 1.0f);
  host::AudioListener::SetVolume(-1.0f);
  EXPECT_EQ(host::AudioListener::volume(), 0.0f);
  // Comparisons with NaN are false, so a clamp made of plain comparisons can let it through. It
  // has to come out as 0, since a NaN gain would spoil whatever is multiplied by it.
  host::AudioListener::SetVolume(NAN);
  EXPECT_EQ(host::AudioListener::volume(), 0.0f);
  // The line above left the master at 0; without this reset the source below would be silent and
  // its clamp could not be seen.
  host::AudioListener::SetVolume(1.0f);
  auto& loud = w.Source("Loud", &w.Clip("boom", 1.0));
  loud.volume = 7.0f;
  loud.Play();
  w.world.Step();
  // The source's own volume is limited as well: 7 reaches the device as 1.
  EXPECT_FLOAT_EQ(w.DeviceGain("boom"), 1.0f);
}

// ---- one-shots -------------------------------------------------------------------------------

TEST(AudioSource, OneShotsLayerOverTheClipAndEndWithTheirOwnLength) {
  AudioWorld w;
  auto& gun = w.Source("Gun", &w.Clip("hum", 3.0));
  host::AudioClip& shot = w.Clip("gunfire", 0.5);
  gun.volume = 0.6f;
  gun.PlayOneShot(&shot, 0.5f);
  EXPECT_TRUE(gun.isPlaying());  // a one-shot alone makes the source heard
  w.world.Step();
  // The one-shot's scale multiplies the source volume, 0.6 * 0.5 = 0.3.
  EXPECT_FLOAT_EQ(w.DeviceGain("gunfire"), 0.3f);
  // With the frame stepped above this is more than the shot's 0.5 s. The hum was not started, so
  // nothing is left to keep the source playing.
  w.world.AdvanceReal(0.5);
  EXPECT_FALSE(gun.isPlaying());

  gun.Play();
  gun.PlayOneShot(&shot);
  gun.PlayOneShot(&shot);
  // One voice for the clip and one for each shot: a second one-shot of the same clip adds a voice
  // and does not replace the first.
  EXPECT_EQ(w.mixer().voices().size(), 3u);
  // Outlasts the 0.5 s shots but not the 3 s hum.
  w.world.AdvanceReal(0.6);
  EXPECT_EQ(w.mixer().voices().size(), 1u);  // the clip goes on
  EXPECT_TRUE(gun.isPlaying());
  gun.PlayOneShot(&shot);
  gun.Stop();  // ends the one-shots too
  EXPECT_FALSE(gun.isPlaying());
  EXPECT_TRUE(w.mixer().voices().empty());
}

TEST(AudioSource, PlayOneShotWithoutAClipIsReported) {
  AudioWorld w;
  auto& gun = w.Source("Gun", nullptr);
  gun.PlayOneShot(static_cast<host::AudioClip*>(nullptr));
  gun.Play();  // no clip: nothing plays, silently
  EXPECT_FALSE(gun.isPlaying());
  // The warning names the object, which is how a scene's author finds the source at fault.
  EXPECT_TRUE(
      w.world.log().Contains(host::LogLevel::Warning, "AudioSource on 'Gun': PlayOneShot was called without a clip"));
}

// ---- life of a source ------------------------------------------------------------------------

TEST(AudioSource, PlayOnAwakeStartsWithTheObjectAndDisablingStops) {
  AudioWorld w;
  host::AudioClip& clip = w.Clip("loop", 1.0);
  host::GameObject& go = w.world.Create("Ambience");
  // Deactivated before the component is added, so that clip and loop are in place when the source
  // is first enabled.
  go.SetActive(false);
  auto* source = go.AddComponent<host::AudioSource>();
  source->clip = &clip;
  source->loop = true;
  EXPECT_FALSE(source->isPlaying());
  go.SetActive(true);
  EXPECT_TRUE(source->isPlaying());
  w.world.AdvanceReal(0.5);
  go.SetActive(false);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(w.mixer().voices().empty());
  source->Play();  // refused while inactive
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Warning, "cannot play a disabled audio source"));
  go.SetActive(true);
  // It was half a second in when it was deactivated; coming back is a new play-on-awake, not a
  // resume.
  EXPECT_NEAR(source->time(), 0.0, 1e-9);  // plays again from the start
}

TEST(AudioSource, DestroyingTheObjectOrChangingTheClipEndsItsVoices) {
  AudioWorld w;
  auto& a = w.Source("A", &w.Clip("one", 5.0));
  auto& b = w.Source("B", &w.Clip("two", 5.0));
  a.Play();
  b.Play();
  w.world.Step();
  host::Destroy(a.gameObject());
  // Destruction waits for the end of the frame, so the voice is counted only after a Step.
  w.world.Step();
  EXPECT_EQ(w.mixer().voices().size(), 1u);
  b.clip = &w.Clip("three", 5.0);  // a new clip stops the old one until Play
  // The changed clip is checked after a frame has run; the voice of the old clip must not outlive
  // it.
  w.world.Step();
  EXPECT_FALSE(b.isPlaying());
  b.Play();
  w.world.Step();
  // The voice of A ended with its object, so the only voice left, and therefore the first, belongs
  // to B.
  EXPECT_EQ(w.mixer().voices().begin()->second.clip, "three");
}

TEST(AudioSource, AnInstantiatedCopyKeepsTheSettingsNotThePlayback) {
  AudioWorld w;
  auto& a = w.Source("A", &w.Clip("one", 5.0));
  a.volume = 0.3f;
  // Copied with the other settings, so the copy does not start by itself, and a playing copy could
  // only mean that playback was copied.
  a.playOnAwake = false;
  a.Play();
  host::GameObject& copy = host::Instantiate(a.gameObject());
  auto* b = copy.GetComponent<host::AudioSource>();
  EXPECT_EQ(b->volume, 0.3f);
  // Compares addresses: both sources share one clip asset, which is not duplicated with the
  // object.
  EXPECT_EQ(b->clip.get(), a.clip.get());
  EXPECT_FALSE(b->isPlaying());
}

TEST(AudioSource, AnEmptyClipIsOverAsSoonAsItStarts) {
  AudioWorld w;
  auto& a = w.Source(
      "A", &host::AssetDatabase::Get().Add<host::AudioClip>("empty", host::AudioClip::Create("empty", 0, 1, 44100)));
  a.Play();
  // No frame is stepped in between, so a clip without length has to count as finished at once and
  // not after the next update.
  EXPECT_FALSE(a.isPlaying());
}
