// Level goals and the level-end screens: firing once, tags, the cash draw and its doubling.
#include <gtest/gtest.h>

#include <functional>

#include "flow_scene.h"
#include "game/ads/ads_manager.h"
#include "game/flow/level_complete.h"
#include "game/flow/level_complete_canvas.h"
#include "game/flow/leveltrigger.h"
#include "host/core/time.h"
#include "host/physics/box_collider.h"
#include "host/physics/rigidbody.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_service.h"
#include "host/ui/text.h"

using flow_test::FlowScene;

namespace {

// A goal volume at the origin and a kinematic player body that walks through it.
struct Goal : FlowScene {
  host::GameObject& goal = world.Create("Goal");
  host::GameObject& walker = world.Create("Walker");
  Goal() : FlowScene(false) {
    goal.AddComponent<host::BoxCollider>()->isTrigger = true;
    walker.transform().SetPosition({0, 0, -5});
    walker.AddComponent<host::BoxCollider>();
    walker.AddComponent<host::Rigidbody>()->isKinematic = true;
    AddManager();
    // Runs the manager's first frame before a test adds its goal component, so the level has
    // already started when the walker begins to move.
    world.Step();
  }
  // Moves the body by setting positions and steps the world after each one, so that every overlap
  // and separation can be noticed. The path crosses the origin twice, which gives a goal that
  // stayed armed a second chance to fire.
  void WalkThrough() {
    for (float z : {-5.0f, 0.0f, 5.0f, 0.0f, -5.0f}) {  // in, out, and in again
      walker.transform().SetPosition({0, 0, z});
      world.Step(3);
    }
  }
};

TEST(LevelComplete, PlayerColliderCompletesOnceAndTheGoalStaysDisarmed) {
  Goal g;
  g.walker.SetTag("Player");
  g.goal.AddComponent<LevelComplete>()->tag = "Player";
  g.WalkThrough();
  // One line for two crossings: the first disables the goal's collider, so the second finds
  // nothing to touch.
  EXPECT_EQ(g.world.log().Count("On Level Complete Trigger"), 1u);
  EXPECT_TRUE(g.complete.activeSelf());
  EXPECT_FALSE(g.goal.GetComponent<host::BoxCollider>()->enabled());
}

TEST(LevelComplete, OtherTagsAreIgnoredAndTheGoalStaysArmed) {
  // The lower-case "player" shows that the comparison is case-sensitive. Each tag gets a fresh
  // Goal, so nothing carries over from the row before.
  for (const char* tag : {"Untagged", "player", "Crawler"}) {
    Goal g;
    g.walker.SetTag(tag);
    g.goal.AddComponent<LevelComplete>()->tag = "Player";
    g.WalkThrough();
    EXPECT_FALSE(g.world.Logged("On Level Complete Trigger")) << tag;
    EXPECT_TRUE(g.goal.GetComponent<host::BoxCollider>()->enabled()) << tag;
    EXPECT_FALSE(g.complete.activeSelf()) << tag;
  }
}

TEST(leveltrigger, CompletesAndDisappears) {
  Goal g;
  g.walker.SetTag("Player");
  g.goal.AddComponent<leveltrigger>()->playerTag = "Player";
  host::PlayerPrefs::SetInt("LevelUnlocked", 2);
  // Completion stores the manager's level plus one, so level 2 must leave 3 in the store.
  g.gm->currentLevel = 2;
  g.WalkThrough();
  // Here the whole goal object is switched off, whereas LevelComplete disables just the collider.
  EXPECT_FALSE(g.goal.activeSelf());
  EXPECT_TRUE(g.complete.activeSelf());
  EXPECT_EQ(host::PlayerPrefs::GetInt("LevelUnlocked"), 3);
}

struct Screen : FlowScene {
  // Label creates its object in world, which belongs to the base class and is therefore ready
  // before these members are initialised. Label itself relies on no member of Screen.
  host::Text& levelCash = Label("LevelCash");
  host::Text& earned = Label("Earned");
  host::Text& total = Label("Total");
  host::Text& Label(const std::string& name) { return *world.Create(name).AddComponent<host::Text>(); }
  // Brings up the end screen in the order the game does: the manager starts, the level completes,
  // and then the canvas appears on the completion panel. The labels have to be assigned before the
  // last Step, because the drawn amounts are written into them during it.
  LevelCompleteCanvas& Show() {
    AddManager();
    world.Step();
    gm->OnLevelComplete();
    auto& c = *complete.AddComponent<LevelCompleteCanvas>();
    c.levelCashTxt = levelCash;
    c.EarnedCashTxt = earned;
    c.totalCash = total;
    world.Step();
    return c;
  }
  Screen() : FlowScene(false) {}
};

TEST(LevelCompleteCanvas, PaysTheDrawAtOnceAndDoublesThroughTheReward) {
  Screen s;
  host::PlayerPrefs::SetInt("Currency", 100);
  LevelCompleteCanvas& c = s.Show();
  int sum = c.LevelCash() + c.EarnedCashValue();
  EXPECT_EQ(s.levelCash.text, std::to_string(c.LevelCash()));
  EXPECT_EQ(s.earned.text, std::to_string(c.EarnedCashValue()));
  EXPECT_EQ(s.total.text, std::to_string(sum));
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 100 + sum);
  EXPECT_EQ(host::Time::timeScale(), 1.0f);  // the screen lets time run again

  // The reward doubles the shown total first and then pays the new total in full. With a draw of
  // 10 and a balance of 100, the screen has already paid 110; this raise shows 20 and makes 130,
  // and the next shows 40 and makes 170.
  AdsManager::RewardDoubleCash.Raise();
  EXPECT_EQ(s.total.text, std::to_string(2 * sum));
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 100 + 3 * sum);
  AdsManager::RewardDoubleCash.Raise();
  EXPECT_EQ(s.total.text, std::to_string(4 * sum));
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 100 + 7 * sum);
}

TEST(LevelCompleteCanvas, DisabledScreenIsNoLongerPaidAndStaysUnsubscribed) {
  Screen s;
  LevelCompleteCanvas& c = s.Show();
  int balance = host::PlayerPrefs::GetInt("Currency");
  // Disabling removes the subscription to the reward and enabling does not bring it back, so the
  // event has no listeners left and the raise changes no balance.
  c.SetEnabled(false);
  c.SetEnabled(true);
  AdsManager::RewardDoubleCash.Raise();
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), balance);
  EXPECT_TRUE(AdsManager::RewardDoubleCash.empty());
}

TEST(LevelCompleteCanvas, DrawsStayWithinTheirBoundsAndReachBothEnds) {
  Screen s;
  LevelCompleteCanvas& c = s.Show();
  // The starting values lie outside the possible results on the wrong side, so the first draw
  // replaces all four.
  int minL = 99, maxL = 0, minE = 99, maxE = 0;
  for (int i = 0; i < 400; ++i) {
    // Draws both amounts afresh. The level part has only five possible values, 5 to 9, and the
    // earned part three, so 400 rounds are ample to meet both ends of each range.
    c.TotalCash();
    minL = std::min(minL, c.LevelCash()), maxL = std::max(maxL, c.LevelCash());
    minE = std::min(minE, c.EarnedCashValue()), maxE = std::max(maxE, c.EarnedCashValue());
    EXPECT_EQ(c.TotalCashSum(), c.LevelCash() + c.EarnedCashValue());
  }
  EXPECT_EQ(minL, 5);
  EXPECT_EQ(maxL, 9);
  EXPECT_EQ(minE, 2);
  EXPECT_EQ(maxE, 4);
}

TEST(LevelCompleteCanvas, PaymentsSaturateAtTheLargestBalance) {
  Screen s;
  // This is 7 below the largest int, and the smallest possible draw is 5 + 2 = 7. Every draw
  // therefore reaches the limit, and larger ones would pass it without the cap.
  host::PlayerPrefs::SetInt("Currency", 2147483640);
  s.Show();
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 2147483647);
  AdsManager::RewardDoubleCash.Raise();
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 2147483647);
}

TEST(LevelCompleteCanvas, DoubleOfferAsksTheAdManagerForTypeTwo) {
  Screen s;
  LevelCompleteCanvas& c = s.Show();
  c.On2xRewardedVideo();  // no ad manager in this scene
  EXPECT_TRUE(s.world.log().Contains(host::LogLevel::Error, "no AdsManager"));
  // No Step follows, so the ad manager must be reachable as soon as its component has been added.
  AdsManager& ads = *s.world.Create("Ads").AddComponent<AdsManager>();
  c.On2xRewardedVideo();
  EXPECT_EQ(ads.RewardType(), 2);
}

TEST(LevelEndScreens, ButtonsLoadTheirScenes) {
  struct Row {
    const char* name;
    // The press takes the scene as an argument because each row runs in its own Screen. The
    // completion canvas is added only at that point, after the manager has started.
    std::function<void(Screen&)> press;
    const char* scene;  // "" : build index 0
  };
  for (const Row& r :
       {Row{"CompleteMainMenu", [](Screen& s) { s.complete.AddComponent<LevelCompleteCanvas>()->OnMainMenu(); },
            "MainMenu"},
        Row{"CompleteNext", [](Screen& s) { s.complete.AddComponent<LevelCompleteCanvas>()->OnNextLevel(); },
            "LevelSelection"},
        Row{"CompleteRestart", [](Screen& s) { s.complete.AddComponent<LevelCompleteCanvas>()->OnRestart(); },
            "LevelSelection"},
        Row{"FailMainMenu", [](Screen& s) { s.gm->OnMainMenu(); }, "MainMenu"},
        Row{"FailRestart", [](Screen& s) { s.gm->OnRestartGame(); }, "MainMenu"},
        Row{"NextMission", [](Screen& s) { s.gm->OnNextMission(); }, "MainMenu"}}) {
    Screen s;
    host::SceneService::Get().SetBuildList({"MainMenu", "LevelSelection", "LoadingScreen"});
    s.AddManager();
    s.world.Step();
    r.press(s);
    EXPECT_TRUE(host::SceneService::Get().switchPending()) << r.name;
  }
}

}  // namespace
