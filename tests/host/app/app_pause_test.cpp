// The application's pause: sent to the background or covered by a full-screen ad, the game
// holds its time and input, hears of it through its pause and focus callbacks, flushes the
// store and goes silent; coming back, everything goes on where it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "host/ads/ad_network.h"
#include "host/ads/ad_presentation.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/input/input_system.h"
#include "host/prefs/player_prefs.h"
#include "host/prefs/preference_store.h"
#include "host/scene/asset_database.h"
#include "support/world.h"

namespace fs = std::filesystem;
using host::AppCover;

namespace {

// Behaviours write here without any link to the fixture. The list outlives a single test, so SetUp
// must clear it before a test compares the whole list.
std::vector<std::string>& Journal() {
  static std::vector<std::string> journal;
  return journal;
}

// Counts its frames, the keys and axes it sees, and writes its pause and focus calls down.
class PauseWatcher : public host::Behaviour {
 public:
  int updates = 0, fixedUpdates = 0, lateUpdates = 0;
  int spacePresses = 0;
  float lastHorizontal = 0;
  int realTimeSteps = 0, gameTimeSteps = 0, invokes = 0;

  // Both loops begin in the same frame with the same half-second wait, one measured in real time
  // and one in game time. Comparing the two counters shows which clock a pause has stopped.
  void Start() override {
    StartCoroutine(RealTimeTicks());
    StartCoroutine(GameTimeTicks());
  }
  void Update() override {
    ++updates;
    if (host::InputSystem::Get().GetKeyDown(host::KeyCode::Space)) ++spacePresses;
    lastHorizontal = host::InputSystem::Get().GetAxis("Horizontal");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void LateUpdate() override { ++lateUpdates; }
  void OnApplicationPause(bool paused) override { Journal().push_back(paused ? "pause" : "resume"); }
  void OnApplicationFocus(bool focused) override { Journal().push_back(focused ? "focus" : "blur"); }
  void Tick() { ++invokes; }

  // Ties the string "Tick" to the method, since the background test hands Invoke a name and not a
  // pointer.
  static void Reflect(host::TypeBuilder<PauseWatcher>& t) { t.Op("Tick", &PauseWatcher::Tick); }

 private:
  host::Routine RealTimeTicks() {
    while (true) {
      co_await host::WaitForSecondsRealtime{0.5f};
      ++realTimeSteps;
    }
  }
  host::Routine GameTimeTicks() {
    while (true) {
      co_await host::WaitForSeconds{0.5f};
      ++gameTimeSteps;
    }
  }
};

// Overrides neither callback: it is never put on their lists.
class Bystander : public host::Behaviour {
 public:
  void Update() override {}
};

struct PauseFixture : ::testing::Test {
  // The types are registered before the watcher is added. The two frames let its Start run, so
  // both coroutines are already waiting when a test body takes its first readings.
  void SetUp() override {
    Journal().clear();
    host::TypeRegistry::Get().Register<PauseWatcher>("PauseWatcher");
    host::TypeRegistry::Get().Register<Bystander>("Bystander");
    watcher = &world.Add<PauseWatcher>(world.Create("Watcher"));
    world.Step(2);
  }
  host::Engine& engine() { return world.engine(); }
  // GoogleTest builds a new fixture object for each test, so every test has a fresh world. The
  // watcher pointer refers to an object inside that world and must not be used beyond it.
  host::testing::World world;
  PauseWatcher* watcher = nullptr;
};

TEST_F(PauseFixture, OnlyTypesThatOverrideTheCallbacksAreDispatched) {
  const auto* watcherType = host::TypeRegistry::Get().Find(typeid(PauseWatcher));
  const auto* bystanderType = host::TypeRegistry::Get().Find(typeid(Bystander));
  ASSERT_TRUE(watcherType && bystanderType);
  // Comparing under this mask leaves out the other callback bits. The watcher must have both bits
  // set, not just one, and the bystander neither, although it overrides Update.
  const uint32_t both = host::kHasOnApplicationPause | host::kHasOnApplicationFocus;
  EXPECT_EQ(watcherType->callbacks & both, both);
  EXPECT_EQ(bystanderType->callbacks & both, 0u);
}

TEST_F(PauseFixture, BackgroundHoldsGameTimeAndFramesWhileRealTimeGoesOn) {
  // A scale other than 1 tells a real hold apart from a pause made by setting the scale to 0: the
  // value must read 0.5 during the pause.
  host::Time::SetTimeScale(0.5f);
  // Due after 0.2 game seconds, which is 0.4 real seconds at half speed. The 3 real seconds spent
  // in the background would be ample to fire it if game time still ran.
  watcher->Invoke("Tick", 0.2f);
  const double gameBefore = engine().clock().time();
  const double realBefore = engine().clock().realtimeSinceStartup();
  const int updates = watcher->updates, fixed = watcher->fixedUpdates, late = watcher->lateUpdates;
  const int realSteps = watcher->realTimeSteps, gameSteps = watcher->gameTimeSteps;

  engine().SetAppCovered(AppCover::Background, true);
  EXPECT_TRUE(engine().applicationPaused());
  EXPECT_FALSE(engine().applicationFocused());
  // The order is part of the contract: focus goes before the pause begins, and on the way back the
  // game resumes before it regains focus.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"blur", "pause"}));
  world.AdvanceReal(3.0);

  EXPECT_DOUBLE_EQ(engine().clock().time(), gameBefore);
  EXPECT_NEAR(engine().clock().realtimeSinceStartup(), realBefore + 3.0, 0.02);
  EXPECT_EQ(engine().clock().deltaTime(), 0.0);
  EXPECT_EQ(watcher->updates, updates);
  EXPECT_EQ(watcher->fixedUpdates, fixed);
  EXPECT_EQ(watcher->lateUpdates, late);
  EXPECT_EQ(watcher->gameTimeSteps, gameSteps);
  EXPECT_EQ(watcher->invokes, 0);
  // 3.0 real seconds divided by the 0.5 second wait gives 6 more steps.
  EXPECT_EQ(watcher->realTimeSteps, realSteps + 6);  // real-time waits go on
  EXPECT_FLOAT_EQ(host::Time::timeScale(), 0.5f);    // the game's own scale is its own

  engine().SetAppCovered(AppCover::Background, false);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  // One game second covers what is left of the 0.2 second invoke and at least one 0.5 second wait.
  // The invoke fires exactly once, while the coroutine was already part way through a wait, so its
  // count is only given a lower bound.
  world.AdvanceGame(1.0);
  EXPECT_GT(watcher->updates, updates);
  EXPECT_GT(watcher->fixedUpdates, fixed);
  EXPECT_GE(watcher->gameTimeSteps, gameSteps + 1);
  EXPECT_EQ(watcher->invokes, 1);
}

// Each cause is set and cleared separately, and the callbacks fire only when the combined state
// changes. Six calls therefore leave four entries: the window writes "blur", the ad "pause", the
// background and the ad's end nothing, the background's end "resume", and the window's return
// "focus".
TEST_F(PauseFixture, CausesAddUpAndFocusLossAloneNeedNotPause) {
  engine().SetAppCovered(AppCover::WindowFocus, true, /*pauses=*/false);
  EXPECT_FALSE(engine().applicationPaused());
  EXPECT_FALSE(engine().applicationFocused());
  engine().SetAppCovered(AppCover::FullScreenAd, true);
  engine().SetAppCovered(AppCover::Background, true);
  engine().SetAppCovered(AppCover::FullScreenAd, false);
  EXPECT_TRUE(engine().applicationPaused());  // still in the background
  engine().SetAppCovered(AppCover::Background, false);
  EXPECT_FALSE(engine().applicationPaused());
  // The window is still unfocused here, so the game runs again without focus. Pause and focus have
  // to be tracked apart for this.
  EXPECT_FALSE(engine().applicationFocused());
  engine().SetAppCovered(AppCover::WindowFocus, false);
  EXPECT_TRUE(engine().applicationFocused());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
}

TEST_F(PauseFixture, NoInputReachesThePausedGame) {
  auto& input = host::InputSystem::Get();
  input.scripted().SetAxis("Horizontal", 1.0f);
  // Neither the axis nor D is released in the script, so any zero read during the pause comes from
  // the pause itself and not from the scripted device.
  input.scripted().Press(host::KeyCode::D);
  world.Step();
  EXPECT_FLOAT_EQ(watcher->lastHorizontal, 1.0f);

  engine().SetAppCovered(AppCover::Background, true);
  input.scripted().Tap(host::KeyCode::Space);
  world.Step(3);
  // The input system is asked directly because the watcher gets no Update while paused, so its
  // lastHorizontal would still show the 1.0 from before.
  EXPECT_FALSE(input.GetKey(host::KeyCode::D));
  EXPECT_FLOAT_EQ(input.GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 0.0f);

  engine().SetAppCovered(AppCover::Background, false);
  world.Step(2);
  EXPECT_EQ(watcher->spacePresses, 0);  // the tap went to what covered the game
  EXPECT_FLOAT_EQ(watcher->lastHorizontal, 1.0f);
  // A second tap proves that keys reach the game again; without it, a count of zero could also
  // mean that input never came back.
  input.scripted().Tap(host::KeyCode::Space);
  world.Step(2);
  EXPECT_EQ(watcher->spacePresses, 1);
}

TEST_F(PauseFixture, AFullScreenAdPausesTheAppUntilItIsGone) {
  auto& net = host::ads::AdNetwork::Get();
  auto& kind = net.setting(host::ads::Network::Mobile, host::ads::AdKind::Interstitial);
  // The two waits below add up to 3.0 + 1.5 = 4.5 seconds, so the ad is still running at the first
  // check and past its 4.0 seconds when the button is pressed.
  kind.showSeconds = 4.0;
  // This replaces the whole list with a single outcome, so the course of the test does not vary
  // from run to run.
  kind.outcomes = {{host::ads::ViewerOutcome::Viewer, 1.0}};  // waits for its button
  bool ended = false;
  host::ads::AdNetwork::ShowRequest request;
  request.unitId = "test-interstitial";
  request.onEnd = [&](host::ads::ShowEnd) { ended = true; };
  world.Step();
  const double gameBefore = engine().clock().time();
  ASSERT_NE(net.BeginShow(request), 0u);
  world.Step(2);  // the ad is on screen at the end of a frame; the pause holds from the next
  EXPECT_TRUE(engine().applicationPaused());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"blur", "pause"}));
  const double gameAtPause = engine().clock().time();
  // Two frames were stepped, and game time may move in them until the pause takes hold. The bound
  // is 2.5 frames at 60 per second, about 0.042 seconds, which leaves half a frame for rounding.
  EXPECT_LE(gameAtPause - gameBefore, 2.5 / 60.0);
  world.AdvanceReal(3.0);
  EXPECT_DOUBLE_EQ(engine().clock().time(), gameAtPause);
  world.AdvanceReal(1.5);  // the ad ran to its end and waits for its close button
  ASSERT_TRUE(host::ads::PressOverlayButton());
  world.Step(3);
  EXPECT_TRUE(ended);
  EXPECT_FALSE(engine().applicationPaused());
  EXPECT_EQ(Journal(), (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
  world.Step(10);
  EXPECT_GT(engine().clock().time(), gameAtPause);
}

TEST_F(PauseFixture, ThePausedAppIsSilentAndSoundsOnWhereItWas) {
  // The 10 second clip outlasts the 1 + 2 + 1 seconds that pass in this test, so the voice cannot
  // end by itself and the index below stays valid.
  auto& clip = host::AssetDatabase::Get().Add<host::AudioClip>("tone", host::AudioClip::CreateSilent("tone", 10.0));
  auto* source = world.Create("Music").AddComponent<host::AudioSource>();
  source->clip = &clip;
  source->ignoreListenerPause = true;  // even these go quiet
  source->Play();
  world.AdvanceReal(1.0);
  auto* audio = host::AudioSystem::Find();
  ASSERT_EQ(audio->Voices().size(), 1u);
  const double at = audio->Voices()[0].position;

  engine().SetAppCovered(AppCover::Background, true);
  EXPECT_TRUE(audio->Voices()[0].held);
  EXPECT_FALSE(audio->paused());  // the game's own pause is untouched
  world.AdvanceReal(2.0);
  // A held voice must not move at all, hence the tiny tolerance. After the return the position
  // advances in frame-sized steps, so the last check allows 0.02 seconds.
  EXPECT_NEAR(audio->Voices()[0].position, at, 1e-9);

  engine().SetAppCovered(AppCover::Background, false);
  EXPECT_FALSE(audio->Voices()[0].held);
  world.AdvanceReal(1.0);
  EXPECT_NEAR(audio->Voices()[0].position, at + 1.0, 0.02);
}

TEST(AppPauseStore, GoingToTheBackgroundFlushesTheStore) {
  // The process id keeps test runs at the same time out of each other's folder, and the removal
  // below clears what an earlier run with the same id left.
  const fs::path dir = fs::path(::testing::TempDir()) / ("strandfall_app_pause_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "prefs.sqlite").string();
  {
    // The inner block ends the world, and the reader with it, before the folder is deleted.
    host::testing::World world;
    ASSERT_TRUE(world.engine().Get<host::PreferenceStore>().Open(path));
    host::PlayerPrefs::SetInt("Currency", 250);
    world.Step();
    world.engine().SetAppCovered(AppCover::Background, true);
    // What a new process finds in the folder now: the main file alone, as if the app had been
    // ended while it was away (the write-ahead log was folded into it).
    const fs::path copy = dir / "copy.sqlite";
    // The copy is made while the world is still alive, so the value must have reached the main
    // file through the move to the background and not through a close at shutdown. A value still
    // in the log would be absent from the copy.
    fs::copy_file(path, copy);
    host::PreferenceStore reader;
    ASSERT_TRUE(reader.Open(copy.string()));
    EXPECT_EQ(reader.GetInt("Currency"), 250);
  }
  fs::remove_all(dir);
}

}  // namespace
