// The lifetime and audio helpers: delayed destruction and hiding on game time, the one object
// kept across loads, clips played back to back, and the background music registration.
#include <gtest/gtest.h>

#include <memory>

#include "game/register_types.h"
#include "game/story/audio_manager.h"
#include "game/story/bg_music_handler.h"
#include "game/story/destroy_after.h"
#include "game/story/do_not_destroy_on_load.h"
#include "game/story/set_false_me.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/core/time.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

// The shared base of these tests. The asset root is set before the build list is reloaded, because
// the scenes loaded by name come from the fixture folder under that root.
struct Lifetime {
  host::testing::World world;
  Lifetime() {
    RegisterGameTypes();
    host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_TEST_DIR) + "/fixtures/frontend");
    host::SceneService::Get().ReloadBuildList();
  }
  // Counts the objects of one name over the live scenes, the persistent one included. An object
  // already marked for destruction may still be listed, so it is left out; otherwise a duplicate
  // on its way out would count as a second one.
  int Count(const std::string& name) {
    int n = 0;
    for (auto& scene : world.engine().scenes()) {
      if (!scene->live()) continue;
      for (auto& go : scene->objects())
        if (go->name() == name && !go->destroyRequested()) ++n;
    }
    return n;
  }
};

}  // namespace

TEST(DestroyAfter, DestroysTheObjectAndItsChildrenAfterItsGameTime) {
  Lifetime l;
  auto& go = l.world.Create("Smoke");
  // Held through Ref, which turns false once its object is destroyed. The plain reference 'go'
  // must not be used after that point.
  host::Ref<host::GameObject> child = l.world.Create("Puff", &go);
  host::Ref<host::GameObject> self = go;
  go.AddComponent<DestroyAfter>()->time = 1.5f;
  l.world.Step();
  host::Time::SetTimeScale(0);
  l.world.AdvanceReal(5);  // paused game time holds it
  EXPECT_TRUE(self);
  host::Time::SetTimeScale(1);
  // 1.4 s is just short of the 1.5 s set above, and the 0.2 s that follows brings the game time to
  // about 1.6 s. The 5 s of real time before it must count for nothing, or the object would be
  // gone already.
  l.world.AdvanceGame(1.4);
  EXPECT_TRUE(self);
  l.world.AdvanceGame(0.2);
  // One more frame lets a destruction requested in the last one be carried out before the Refs are
  // read.
  l.world.Step();
  EXPECT_FALSE(self);
  EXPECT_FALSE(child);
}

TEST(DestroyAfter, TimeIsReadOnTheFirstFrameOnly) {
  Lifetime l;
  auto& go = l.world.Create("Smoke");
  host::Ref<host::GameObject> self = go;
  auto* d = go.AddComponent<DestroyAfter>();
  d->time = 0.5f;
  l.world.Step();
  // The first frame has begun the wait with 0.5 s, so this longer value comes too late and 0.6 s
  // is enough to end it.
  d->time = 100.0f;
  l.world.AdvanceGame(0.6);
  l.world.Step();
  EXPECT_FALSE(self);
}

TEST(SetFalseMe, HidesTheObjectItsTimeAfterEachShowing) {
  Lifetime l;
  auto& go = l.world.Create("Toast");
  // Hidden before the component is added, so that the first pass of the loop is a real showing
  // like the other two.
  go.SetActive(false);
  go.AddComponent<SetFalseMe>();  // default 2 s
  for (int showing = 0; showing < 3; ++showing) {
    go.SetActive(true);
    // 1.9 s is inside the 2 s wait and the next 0.15 s takes it to 2.05 s. Three passes show that
    // each showing begins a full new wait.
    l.world.AdvanceGame(1.9);
    EXPECT_TRUE(go.activeSelf()) << "showing " << showing;
    l.world.AdvanceGame(0.15);
    EXPECT_FALSE(go.activeSelf()) << "showing " << showing;
    l.world.AdvanceGame(3);  // stays hidden until shown again
    EXPECT_FALSE(go.activeSelf());
  }
}

TEST(SetFalseMe, DefaultsToTwoSeconds) { EXPECT_FLOAT_EQ(SetFalseMe().time, 2.0f); }

TEST(DoNotDestroyOnLoad, TwoLoadsLeaveOneObjectTheFirstOne) {
  Lifetime l;
  host::SceneService::Get().LoadScene("Kept");
  l.world.Step();
  host::Ref<DoNotDestroyOnLoad> first = DoNotDestroyOnLoad::instance;
  ASSERT_TRUE(first);
  // The persistent scene is not unloaded by LoadScene, which is how the object outlives the change
  // to "Other".
  EXPECT_EQ(first->gameObject().scene(), &l.world.engine().persistentScene());
  host::SceneService::Get().LoadScene("Other");
  l.world.Step();
  host::SceneService::Get().LoadScene("Kept");
  // The second load of "Kept" brings in another Keeper. Two frames leave time for the load and for
  // the newcomer's removal, and the instance must still be the first object.
  l.world.Step(2);
  EXPECT_EQ(l.Count("Keeper"), 1);
  EXPECT_TRUE(first);
  EXPECT_EQ(DoNotDestroyOnLoad::instance, first);
}

TEST(DoNotDestroyOnLoad, TheKeptObjectSurvivesBeingDisabledAndEnabledAgain) {
  Lifetime l;
  auto& go = l.world.Create("Keeper");
  go.AddComponent<DoNotDestroyOnLoad>();
  host::Ref<host::GameObject> kept = go;
  // Switching off and on runs the enabling code again while the instance already points at this
  // same component. It must not take itself for a duplicate and destroy its own object.
  go.SetActive(false);
  go.SetActive(true);
  l.world.Step(2);
  EXPECT_TRUE(kept);
  // The duplicate check still has to work after that: a second Keeper goes, and the first stays.
  auto& copy = l.world.Create("Keeper");
  host::Ref<host::GameObject> later = copy;
  copy.AddComponent<DoNotDestroyOnLoad>();
  l.world.Step();
  EXPECT_FALSE(later);
  EXPECT_TRUE(kept);
}

TEST(DoNotDestroyOnLoad, ANewObjectIsKeptOnceTheOldOneIsGone) {
  Lifetime l;
  auto& go = l.world.Create("Keeper");
  go.AddComponent<DoNotDestroyOnLoad>();
  // Destruction is only requested here and is carried out during the next frame, after which the
  // instance reads as unset.
  host::Destroy(go);
  l.world.Step();
  EXPECT_FALSE(DoNotDestroyOnLoad::instance);
  auto& next = l.world.Create("Keeper2");
  next.AddComponent<DoNotDestroyOnLoad>();
  // No frame has run since the component was added, so registration has to happen within
  // AddComponent itself.
  EXPECT_EQ(DoNotDestroyOnLoad::instance.get(), next.GetComponent<DoNotDestroyOnLoad>());
}

// ---- AudioManager -------------------------------------------------------------------------------

namespace {

// An AudioManager with silent clips named clip0, clip1 and so on, one for each length given. 'l'
// must stay declared before 'go', which is created from its world. The object stays inactive until
// a test switches it on, so the clip list is complete before playback begins.
struct Jukebox {
  Lifetime l;
  host::GameObject& go = l.world.Create("Jukebox");
  host::AudioSource* source = nullptr;
  AudioManager* manager = nullptr;
  explicit Jukebox(std::vector<double> seconds) {
    go.SetActive(false);
    source = go.AddComponent<host::AudioSource>();
    // With this off, a clip can start only because AudioManager plays it.
    source->playOnAwake = false;
    manager = go.AddComponent<AudioManager>();
    manager->adSource = source;
    for (size_t i = 0; i < seconds.size(); ++i) {
      auto clip = host::AudioClip::CreateSilent("clip" + std::to_string(i), seconds[i]);
      // The asset database takes over the clip, and the list keeps the address of the stored one.
      manager->adClips.push_back(&host::AssetDatabase::Get().Add("clip" + std::to_string(i), std::move(clip)));
    }
  }
  // Each frame, which clip is set and playing ("" when none plays).
  std::vector<std::string> Record(int frames) {
    // Steps first and samples after, so entry 0 is the state at the end of the first frame after
    // the call.
    std::vector<std::string> out;
    for (int f = 0; f < frames; ++f) {
      l.world.Step();
      out.push_back(source->isPlaying() && source->clip ? source->clip->name() : "");
    }
    return out;
  }
};

// The clips in the order they started, and the frame gap between one stopping and the next.
std::vector<std::string> Starts(const std::vector<std::string>& frames) {
  std::vector<std::string> starts;
  std::string last;
  for (auto& f : frames) {
    // A run of equal names counts once, but a silent frame resets 'last': clip0, clip0, silence,
    // clip0 gives two starts. A clip restarted with no silent frame between would not be seen.
    if (!f.empty() && f != last) starts.push_back(f);
    last = f;
  }
  return starts;
}

}  // namespace

TEST(AudioManager, PlaysItsClipsBackToBackInOrder) {
  Jukebox j({0.1, 0.2, 0.1});
  j.go.SetActive(true);
  EXPECT_FALSE(j.source->isPlaying());  // the one-frame wait
  EXPECT_FALSE(j.source->clip);
  // Sixty frames make one second, well over the 0.4 s the three clips take together.
  auto frames = j.Record(60);
  EXPECT_EQ(frames[0], "clip0");
  EXPECT_EQ(Starts(frames), (std::vector<std::string>{"clip0", "clip1", "clip2"}));
  // Each clip starts on the frame after the previous one stopped: at most one silent frame.
  for (size_t i = 2; i + 1 < frames.size(); ++i)
    if (frames[i].empty() && !frames[i - 1].empty() && frames[i - 1] != "clip2") {
      // Silence right after clip0 or clip1 must end on the next frame. Silence after clip2 is the
      // end of the list, so the condition leaves it out.
      EXPECT_FALSE(frames[i + 1].empty()) << "gap after frame " << i;
    }
  EXPECT_EQ(j.source->clip->name(), "clip2");  // left with the last clip
}

TEST(AudioManager, EmptyListPlaysNothing) {
  Jukebox j({});
  j.go.SetActive(true);
  auto frames = j.Record(5);
  EXPECT_EQ(Starts(frames).size(), 0u);
  EXPECT_FALSE(j.source->clip);
}

TEST(AudioManager, AClipThatCannotPlayIsPassedOverInTheSameFrame) {
  Jukebox j({0.0, 0.2});  // an empty clip never plays
  j.go.SetActive(true);
  auto frames = j.Record(3);
  EXPECT_EQ(frames[0], "clip1");  // played right after the one-frame wait
}

TEST(AudioManager, EnablingAgainRestartsFromTheFirstClip) {
  Jukebox j({0.2, 0.2});
  j.go.SetActive(true);
  // Twenty frames are about 0.33 s: past clip0's 0.2 s and still within clip1, so the object is
  // switched off halfway through the list.
  j.Record(20);
  EXPECT_EQ(j.source->clip->name(), "clip1");
  j.go.SetActive(false);
  j.source->playOnAwake = false;
  j.go.SetActive(true);
  // 43 frames are about 0.72 s, enough for both clips from the start. If the interrupted run had
  // carried on as well, its clips would show up as extra starts.
  auto frames = j.Record(43);
  EXPECT_EQ(frames[0], "clip0");
  EXPECT_EQ(Starts(frames), (std::vector<std::string>{"clip0", "clip1"}));  // one run, not two
}

TEST(AudioManager, MissingSourceAndClipsAreReported) {
  Jukebox j({0.1, 0.1});
  // An unset entry is reported and passed over without costing a frame, so clip1 is already
  // playing in the first sample.
  j.manager->adClips[0] = nullptr;
  j.go.SetActive(true);
  auto frames = j.Record(3);
  EXPECT_EQ(frames[0], "clip1");
  EXPECT_TRUE(j.l.world.log().Contains(host::LogLevel::Error, "Jukebox: AudioManager's 'adClips' entry 0 is not set"));
  // Cleared before the object is switched off and on, so that the new run is the one that meets
  // the missing source.
  j.manager->adSource = nullptr;
  j.go.SetActive(false);
  j.go.SetActive(true);
  j.Record(3);
  EXPECT_TRUE(j.l.world.log().Contains(host::LogLevel::Error, "Jukebox: AudioManager's 'adSource' is not set"));
}

// ---- BGMusicHandler -----------------------------------------------------------------------------

TEST(BGMusicHandler, TheFirstToStartRegistersAndTheSecondRemovesItselfAlone) {
  Lifetime l;
  auto& a = l.world.Create("MusicA");
  auto* sourceA = a.AddComponent<host::AudioSource>();
  auto* handlerA = a.AddComponent<BGMusicHandler>();
  auto& b = l.world.Create("MusicB");
  auto* sourceB = b.AddComponent<host::AudioSource>();
  // Held as a Ref because this component is expected to destroy itself, which would leave a plain
  // pointer dangling.
  host::Ref<BGMusicHandler> handlerB = b.AddComponent<BGMusicHandler>();
  host::Ref<host::AudioSource> keptB = sourceB;
  // The first frame starts both handlers in turn, and the second leaves time for the removal of
  // the later one to finish.
  l.world.Step(2);
  EXPECT_EQ(BGMusicHandler::Instance.get(), handlerA);
  EXPECT_EQ(handlerA->mySource.get(), sourceA);
  EXPECT_FALSE(handlerB);  // the behaviour alone went
  EXPECT_TRUE(keptB);      // its object and source stay
  EXPECT_TRUE(b.activeSelf());
}

TEST(BGMusicHandler, AfterTheRegisteredOneIsDestroyedALaterOneRegisters) {
  Lifetime l;
  auto& a = l.world.Create("MusicA");
  a.AddComponent<host::AudioSource>();
  a.AddComponent<BGMusicHandler>();
  l.world.Step();
  host::Destroy(a);
  l.world.Step();
  // The destroyed handler must not go on holding the place, or the one created next would remove
  // itself as a duplicate.
  EXPECT_FALSE(BGMusicHandler::Instance);
  auto& b = l.world.Create("MusicB");
  b.AddComponent<host::AudioSource>();
  auto* handlerB = b.AddComponent<BGMusicHandler>();
  l.world.Step();
  EXPECT_EQ(BGMusicHandler::Instance.get(), handlerB);
}

TEST(BGMusicHandler, WithoutAnAudioSourceItReports) {
  Lifetime l;
  l.world.Create("Silent").AddComponent<BGMusicHandler>();
  l.world.Step();
  EXPECT_TRUE(l.world.log().Contains(host::LogLevel::Error, "Silent: BGMusicHandler has no AudioSource"));
}
