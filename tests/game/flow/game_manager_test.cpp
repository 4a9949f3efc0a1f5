// The game manager: level start, pause, game over on real time, completion and its stored
// level, revive and the player setters.
#include <gtest/gtest.h>

#include "flow_scene.h"
#include "game/flow/game_play_canvas.h"
#include "host/audio/audio_listener.h"
#include "host/core/time.h"
#include "host/physics/rigidbody.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_service.h"

using flow_test::FlowScene;

namespace {

// Checks the time scale and both audio settings together, so a start or resume that restores only
// some of them fails the test.
bool Running() {
  return host::Time::timeScale() == 1.0f && host::AudioListener::volume() == 1.0f && !host::AudioListener::pause();
}
// This is not the negation of Running: a mixed state, such as time scale 0.5 with full volume,
// satisfies neither helper.
bool Stopped() {
  return host::Time::timeScale() == 0.0f && host::AudioListener::volume() == 0.0f && host::AudioListener::pause();
}

// Counts calls made through the scene's hooks.
class HookProbe : public host::Behaviour {
 public:
  int starts = 0;
  // Starts as true so that only a call made while p2 is inactive can turn it false. A hook that
  // never runs leaves it true, which the second-player case would report as a failure.
  bool p2ActiveAtPlayerEvent = true;
  host::Ref<host::GameObject> p2;
  void OnStart() { ++starts; }
  void OnPlayer() { p2ActiveAtPlayerEvent = p2->activeSelf(); }
  static void Reflect(host::TypeBuilder<HookProbe>& t) {
    t.Op("OnStart", &HookProbe::OnStart).Op("OnPlayer", &HookProbe::OnPlayer);
  }
};

// Builds the kind of call a scene would store: target object, component type and operation. The
// operation is found by name, so the string passed in must match one that HookProbe::Reflect
// registers.
host::PersistentCall CallOn(host::GameObject& target, const char* op) {
  const host::TypeInfo& type = host::TypeRegistry::Get().Register<HookProbe>("HookProbe");
  host::PersistentCall call;
  call.target = target;
  call.component = &type;
  call.op = type.FindOp(op);
  return call;
}

struct StartCase {
  const char* name;
  int switchPlayer;
  bool p1Active, p2Active;
  // Used only as a yes or no: a nonzero value turns on the check of the order between the player
  // hook and p2's activation.
  int playerEvents;
};

class GameManagerStarts : public ::testing::TestWithParam<StartCase> {};

TEST_P(GameManagerStarts, RunsTheFirstFrameSteps) {
  const StartCase& c = GetParam();
  FlowScene s(false);
  // Stopping time beforehand makes the later Running() check prove that the start itself sets the
  // scale back to 1.
  host::Time::SetTimeScale(0);
  // The stored values have to be in place before AddManager, because the manager reads its level
  // as soon as it is created, before any frame runs.
  host::PlayerPrefs::SetInt("SwitchPlayer", c.switchPlayer);
  host::PlayerPrefs::SetInt("LevelUnlocked", 6);
  host::GameObject& probeObject = s.world.Create("Probe");
  HookProbe& probe = *probeObject.AddComponent<HookProbe>();
  probe.p2 = s.p2;
  GameManager& gm = s.AddManager();
  // The hooks are attached after creation but before Step, which is early enough because the
  // manager raises them in its first frame.
  gm.onStartEvnt.AddPersistentCall(CallOn(probeObject, "OnStart"));
  gm.onPlayerEvnt.AddPersistentCall(CallOn(probeObject, "OnPlayer"));
  EXPECT_EQ(gm.currentLevel, 6);  // read on creation
  s.world.Step();

  EXPECT_EQ(GameManager::Instance.get(), &gm);
  // Only one OnStart call is registered, yet two runs are expected: the start event is raised
  // twice during the first frame.
  EXPECT_EQ(probe.starts, 2);
  EXPECT_TRUE(Running());
  EXPECT_EQ(host::PlayerPrefs::GetInt("Help"), 1);
  EXPECT_EQ(s.p1.activeSelf(), c.p1Active);
  EXPECT_EQ(s.p2.activeSelf(), c.p2Active);
  if (c.playerEvents) {
    EXPECT_FALSE(probe.p2ActiveAtPlayerEvent);  // the hook runs before p2 is activated
  }
}

// SwitchPlayer is matched against exact values: 0 activates p1, 1 activates p2, and 2 leaves both
// inactive instead of falling back to one of them.
INSTANTIATE_TEST_SUITE_P(Cases, GameManagerStarts,
                         ::testing::Values(StartCase{"FirstPlayer", 0, true, false, 0},
                                           StartCase{"SecondPlayer", 1, false, true, 1},
                                           StartCase{"OtherValueActivatesNeither", 2, false, false, 0}),
                         [](const auto& info) { return info.param.name; });

TEST(GameManager, HelpMarkerStaysAtOneOnLaterStarts) {
  FlowScene s(false);
  // Starting from 1 tells a plain write of 1 apart from an increment, which would leave 2 here.
  host::PlayerPrefs::SetInt("Help", 1);
  s.AddManager();
  s.world.Step();
  EXPECT_EQ(host::PlayerPrefs::GetInt("Help"), 1);
}

TEST(GameManager, SecondManagerRemovesItselfAndStartsNothing) {
  FlowScene s(false);
  GameManager& first = s.AddManager();
  s.world.Step();
  // A level start activates the chosen player, as the FirstPlayer case shows. Switching p1 off
  // here makes a second start visible, since it would turn the object on again.
  s.p1.SetActive(false);
  GameManager& second = s.AddManager("GameManager2");
  // The Ref is taken while the duplicate is still alive. After the Step the plain reference must
  // not be used, whereas the Ref can be tested and reads as false once the behaviour is gone.
  host::Ref<GameManager> secondRef = second;
  host::Ref<host::GameObject> secondObject = second.gameObject();
  s.world.Step();
  EXPECT_EQ(GameManager::Instance.get(), &first);
  EXPECT_FALSE(secondRef);
  EXPECT_TRUE(secondObject);        // only the behaviour goes
  EXPECT_FALSE(s.p1.activeSelf());  // the duplicate did not start the level again
}

TEST(GameManager, PauseTogglesAndShowsAnInterstitialOnlyWhenPausing) {
  FlowScene s;
  s.AddManager();
  s.world.Step();
  s.gm->OnPausedScrn();
  EXPECT_TRUE(s.gm->paused);
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(s.Interstitials(), 0u);  // the close comes later
  // The game is paused at time scale 0, so only real time can bring the advert to its close.
  s.world.AdvanceReal(1.0);
  auto lines = s.world.log().Lines();
  // The lines are matched by prefix and suffix because the text between them may vary. The prefix
  // has 26 characters and the suffix 16, so a size above 42 demands at least one character in
  // between.
  size_t closed = 0;
  for (auto& l : lines)
    if (l.text.rfind("Interstitial closed from: ", 0) == 0 && l.text.size() > 42 &&
        l.text.substr(l.text.size() - 16) == " -> Resume Game ")
      ++closed;
  EXPECT_EQ(closed, 1u);
  s.gm->OnPausedScrn();
  EXPECT_FALSE(s.gm->paused);
  EXPECT_TRUE(Running());
  // The same wait as after the pause gives a second advert time to close, so a count still at 1
  // shows that resuming asked for none.
  s.world.AdvanceReal(1.0);
  EXPECT_EQ(s.Interstitials(), 1u);
}

TEST(GamePlayCanvas, PauseTwiceWithoutResumeTogglesBackAndKeepsThePanel) {
  FlowScene s(false);
  s.AddManager();
  host::GameObject& panel = s.Inactive("PausePanel");
  GamePlayCanvas& buttons = *s.canvasObject.AddComponent<GamePlayCanvas>();
  buttons.pausePanel = panel;
  s.world.Step();
  buttons.OnPauseBtn();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(Stopped());
  // The button shows the panel on each press but only toggles the manager's pause state. The
  // second press therefore resumes the game while the panel remains on screen.
  buttons.OnPauseBtn();
  EXPECT_TRUE(panel.activeSelf());
  EXPECT_TRUE(Running());
  // A third press brings the state back to paused, so that OnResumeScrn has something to undo and
  // ends with the panel hidden and the game running.
  buttons.OnPauseBtn();
  buttons.OnResumeScrn();
  EXPECT_FALSE(panel.activeSelf());
  EXPECT_TRUE(Running());

  // The scale of 0.5 is neither the running nor the stopped value, so any write by MissionStart
  // would show. The call is expected to restore the audio and leave time alone.
  host::Time::SetTimeScale(0.5f);
  host::AudioListener::SetVolume(0);
  host::AudioListener::SetPause(true);
  buttons.MissionStart();
  EXPECT_EQ(host::Time::timeScale(), 0.5f);
  EXPECT_EQ(host::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(host::AudioListener::pause());
}

TEST(GameManager, GameOverRunsOnRealTimeAtTimeScaleZero) {
  FlowScene s;
  s.AddManager();
  s.world.Step();
  // Set to 1 so that the reset to 0 during the game over can be seen.
  host::PlayerPrefs::SetInt("SwitchPlayer", 1);
  s.gm->OnLevelFail();
  EXPECT_FALSE(s.canvas.enabled());  // step 1 runs at once
  host::Time::SetTimeScale(0);       // game time stands still from here on
  // The panel delay is one second, and the checks at 0.9 s and 1.1 s sit on either side of it.
  s.world.AdvanceReal(0.9);
  EXPECT_FALSE(s.over.activeSelf());
  s.world.AdvanceReal(0.2);
  EXPECT_TRUE(s.over.activeSelf());
  // The test has already set the time scale to 0, so what this adds is that the sequence also
  // silences and pauses the audio.
  EXPECT_TRUE(Stopped());
  EXPECT_EQ(host::PlayerPrefs::GetInt("SwitchPlayer"), 0);
  // This reaches 2.9 s in total. The panel opens at about 1 s and the advert is requested 2 s
  // later, at about 3 s, so none can have closed yet. The next advance ends at 4.4 s, past the
  // close at about 3.5 s.
  s.world.AdvanceReal(1.8);
  EXPECT_EQ(s.Interstitials(), 0u);
  s.world.AdvanceReal(1.5);  // 2 s wait, then the half-second ad closes
  EXPECT_EQ(s.Interstitials(), 1u);
}

TEST(GameManager, OneDeathWithBothRequestsRunsTwoSequences) {
  FlowScene s;
  s.AddManager();
  s.world.Step();
  s.gm->OnLevelFail();
  // Starts the coroutine directly, next to the one OnLevelFail has begun. Neither replaces the
  // other: both open the same panel after 1 s, and each goes on to show its own advert.
  s.gm->StartCoroutine(s.gm->OnGameOver(1.0f));
  s.world.AdvanceReal(1.1);
  EXPECT_TRUE(s.over.activeSelf());
  s.world.AdvanceReal(3.0);
  EXPECT_EQ(s.Interstitials(), 2u);
}

TEST(GameManager, ReviveDuringTheWaitStillShowsTheInterstitial) {
  FlowScene s;
  s.AddManager();
  s.world.Step();
  s.gm->OnLevelFail();
  // At 1.5 s the panel is already open and the sequence is in its two-second wait before the
  // advert.
  s.world.AdvanceReal(1.5);
  s.gm->PlayerRevive();
  EXPECT_FALSE(s.over.activeSelf());
  EXPECT_TRUE(s.canvas.enabled());
  EXPECT_TRUE(Running());
  // The total is now 4 s, past the expected close at about 3.5 s. Reviving undoes the visible
  // effects of the game over but does not cancel the coroutine behind them.
  s.world.AdvanceReal(2.5);
  EXPECT_EQ(s.Interstitials(), 1u);
}

struct CompleteCase {
  const char* name;
  int stored;        // "LevelUnlocked" before
  int currentLevel;  // the manager's level
  int expected;
};

class GameManagerCompletes : public ::testing::TestWithParam<CompleteCase> {};

TEST_P(GameManagerCompletes, StoresTheNextLevelBelowTheLast) {
  const CompleteCase& c = GetParam();
  FlowScene s;
  s.AddManager();
  s.world.Step();
  // Both values are overwritten after the first frame, so the stored level and the manager's own
  // level can differ, as they do in the replay row.
  host::PlayerPrefs::SetInt("LevelUnlocked", c.stored);
  s.gm->currentLevel = c.currentLevel;
  s.gm->OnLevelComplete();
  EXPECT_EQ(host::PlayerPrefs::GetInt("LevelUnlocked"), c.expected);
  EXPECT_TRUE(Stopped());
  EXPECT_FALSE(s.canvas.enabled());
  EXPECT_TRUE(s.complete.activeSelf());
  s.world.AdvanceReal(1.0);
  EXPECT_EQ(s.Interstitials(), 1u);
}

// The result follows the manager's level and not the stored one: it is that level plus one, held
// at 14. Level 3 gives 4 even with 9 stored, and level 30 gives 14 instead of 31.
INSTANTIATE_TEST_SUITE_P(Cases, GameManagerCompletes,
                         ::testing::Values(CompleteCase{"First", 0, 0, 1}, CompleteCase{"Thirteen", 13, 13, 14},
                                           CompleteCase{"LastStoresNothing", 14, 14, 14},
                                           CompleteCase{"ReplayOfAnEarlierLevel", 9, 3, 4},
                                           // A hand-edited store: never written past the last level.
                                           CompleteCase{"LevelReadAsTheLast", 13, 14, 14},
                                           CompleteCase{"LevelReadPastTheLast", 2, 30, 14}),
                         [](const auto& info) { return info.param.name; });

TEST(GameManager, CompletingTwiceStoresTheSameValueAndAsksForTwoInterstitials) {
  FlowScene s;
  // Stored before the manager is created, so it reads 5 as its level. Completing does not advance
  // that field, which is why both completions compute 5 + 1 = 6.
  host::PlayerPrefs::SetInt("LevelUnlocked", 5);
  s.AddManager();
  s.world.Step();
  s.gm->OnLevelComplete();
  s.world.AdvanceReal(1.0);
  s.gm->OnLevelComplete();
  s.world.AdvanceReal(1.0);
  EXPECT_EQ(host::PlayerPrefs::GetInt("LevelUnlocked"), 6);
  EXPECT_EQ(s.Interstitials(), 2u);
}

// A completed level cannot be lost afterwards: no hit counts, no game over starts (also not
// one already waiting out its delay), and the complete panel stays the only one shown.
TEST(GameManager, ACompletedLevelIsNeverFailed) {
  FlowScene s;
  s.AddManager();
  s.AddControls();
  s.world.Step();
  s.controls->currentHealth = 0.5f;
  // Low health and a high damage rate are chosen so that any hit that still counted would visibly
  // change currentHealth.
  s.controls->healthDamageRate = 10.0f;
  s.gm->OnLevelFail();  // a death a moment before the goal: its panel is still 1 s away
  s.gm->OnLevelComplete();
  EXPECT_TRUE(s.gm->levelCompleted);
  EXPECT_TRUE(GameManager::LevelCompleted());
  s.controls->HealthDamage();
  EXPECT_EQ(s.controls->currentHealth, 0.5f);
  s.gm->SetPlayerHealth(0.0f);  // the scene's own setter still works...
  s.controls->HealthDamage();   // ...but even at zero a hit fails nothing
  EXPECT_FALSE(s.controls->levelFailRequested());
  s.gm->OnLevelFail();
  // Starting the coroutine directly bypasses OnLevelFail, so the guard must also hold inside the
  // sequence itself.
  s.gm->StartCoroutine(s.gm->OnGameOver(1.0f));
  // Four seconds cover the 1 s delay, the 2 s wait and the half-second advert, so any game over
  // still running would have shown its panel and raised the count.
  s.world.AdvanceReal(4.0);
  EXPECT_FALSE(s.over.activeSelf());
  EXPECT_TRUE(s.complete.activeSelf());
  EXPECT_EQ(s.Interstitials(), 1u);  // the completion's only
  // A second goal still completes as written.
  s.gm->OnLevelComplete();
  s.world.AdvanceReal(1.0);
  EXPECT_EQ(s.Interstitials(), 2u);
}

TEST(GameManager, LateLevelCompleteWaitsForGameTime) {
  FlowScene s(false);
  s.AddManager();
  s.world.Step();
  s.gm->OnPausedScrn();  // stopped: time scale 0
  // The half-second delay counts game time, which stands still while paused, so three real seconds
  // bring the call no closer.
  s.gm->LateCallLevelCmplt(0.5f);
  s.world.AdvanceReal(3.0);
  EXPECT_FALSE(s.complete.activeSelf());
  s.gm->OnPausedScrn();
  // The second OnPausedScrn call has let time run again, and 0.6 s of game time is just past the
  // 0.5 s delay.
  s.world.AdvanceGame(0.6);
  EXPECT_TRUE(s.complete.activeSelf());
}

TEST(GameManager, SettersActOnThePlayer) {
  FlowScene s(false);
  PlayerControls& pc = s.AddControls();
  s.p1.SetActive(true);
  auto* body = s.p1.AddComponent<host::Rigidbody>();
  s.AddManager();
  s.world.Step();
  s.gm->SetPlayerHealth(2.5f);  // unclamped
  s.gm->SetPlayerDamageAmount(30.0f);
  s.gm->PlayerDrag(4);
  EXPECT_EQ(pc.currentHealth, 2.5f);
  EXPECT_EQ(pc.healthDamageRate, 30.0f);
  EXPECT_EQ(body->drag, 4.0f);
  s.gm->OnPlayer(false);
  EXPECT_FALSE(s.p1.activeSelf());
  s.gm->OnPlayer(true);
  EXPECT_TRUE(s.p1.activeSelf());
}

TEST(GameManager, TransformPlayerActivatesAndPlacesTheSecondPlayer) {
  FlowScene s(false);
  s.AddManager();
  s.world.Step();
  s.gm->TransformPlayer2();
  EXPECT_TRUE(s.p2.activeSelf());
  EXPECT_EQ(s.p2.transform().position(), host::Vector3(4, 5, 6));
  EXPECT_NEAR(s.p2.transform().localEulerAngles().y, 45.0f, 1e-3);
  // Despite the different number, this call moves p2 as well: it takes the object from (4, 5, 6)
  // to (1, 2, 3).
  s.gm->TransformPlayer1();
  EXPECT_EQ(s.p2.transform().position(), host::Vector3(1, 2, 3));
}

TEST(GameManager, SetPlayer2StoresTheSwitchAndLoadsTheLoadingScreen) {
  FlowScene s(false);
  s.AddManager();
  s.world.Step();
  // The build list must name LoadingScreen for the load to be accepted. No Step follows, so the
  // switch is only pending and the test scene stays in place for the checks.
  host::SceneService::Get().SetBuildList({"MainMenu", "LoadingScreen"});
  s.gm->SetPlayer2();
  EXPECT_EQ(host::PlayerPrefs::GetInt("SwitchPlayer"), 1);
  EXPECT_TRUE(host::SceneService::Get().switchPending());
}

}  // namespace
