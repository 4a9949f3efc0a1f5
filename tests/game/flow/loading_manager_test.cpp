// The loading screen: the level-to-scene table, the 10-second real-time wait and the label.
#include "game/frontend/loading_manager.h"

#include <gtest/gtest.h>

#include "host/core/time.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

struct Loading {
  host::testing::World world;
  LoadingManager* lm = nullptr;
  host::Text* label = nullptr;
  // The asset root is set before the build list is reloaded, so that the list comes from the
  // fixture folder.
  Loading() {
    host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_TEST_DIR) + "/fixtures/flow");
    host::SceneService::Get().ReloadBuildList();
    host::GameObject& go = world.Create("Loader");
    label = world.Create("Percent").AddComponent<host::Text>();
    // A recognisable text that no percentage can equal, so any write to the label during the wait
    // is noticed.
    label->text = "start";
    lm = go.AddComponent<LoadingManager>();
    lm->loadingText = *label;
    lm->filler = world.Create("Filler").AddComponent<host::Image>();
  }
  std::string Active() { return host::SceneManager::GetActiveScene()->name(); }
};

struct SceneCase {
  int level;
  const char* scene;
  bool warns;
};

class LoadingScreenTable : public ::testing::TestWithParam<SceneCase> {};

TEST_P(LoadingScreenTable, LoadsTheSceneOfTheStoredLevelAfterTenRealSeconds) {
  const SceneCase& c = GetParam();
  Loading l;
  host::PlayerPrefs::SetInt("LevelUnlocked", c.level);
  host::Time::SetTimeScale(0);  // the wait is real time
  l.lm->OnLoadEnvScene();
  // The scene is chosen at once, when loading is requested; the wait only delays the switch to it.
  EXPECT_EQ(l.lm->sceneToLoad(), c.scene);
  EXPECT_EQ(l.world.log().Contains(host::LogLevel::Warning, "past the last level"), c.warns);
  // The checks fall at 9.9 s and 10.4 s, on either side of the ten-second wait. "Test" is the
  // scene that is active before the load.
  l.world.AdvanceReal(9.9);
  EXPECT_EQ(l.Active(), "Test");
  EXPECT_EQ(l.label->text, "start");  // untouched during the wait
  l.world.AdvanceReal(0.5);
  EXPECT_EQ(l.Active(), c.scene);
}

// Each scene is entered at its first and last level. Level -2 falls back to the first scene
// silently, while 15 falls back to the last one with a warning.
INSTANTIATE_TEST_SUITE_P(Cases, LoadingScreenTable,
                         ::testing::Values(SceneCase{-2, "Gameplay_1", false}, SceneCase{0, "Gameplay_1", false},
                                           SceneCase{3, "Gameplay_1", false}, SceneCase{4, "Gameplay_2", false},
                                           SceneCase{8, "Gameplay_2", false}, SceneCase{9, "Gameplay_3", false},
                                           SceneCase{11, "Gameplay_3", false}, SceneCase{12, "Gameplay_4", false},
                                           SceneCase{14, "Gameplay_4", false}, SceneCase{15, "Gameplay_4", true}),
                         [](const auto& info) {
                           // Test names may not contain a minus sign, so level -2 is written as
                           // LevelMinus2.
                           return std::string("Level") + (info.param.level < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(info.param.level));
                         });

TEST(LoadingManager, LabelShowsThePercentageWhileTheLoadIsHeldBack) {
  Loading l;
  // Slowing the load to one step per frame spreads it over many frames; otherwise it could finish
  // before the label shows any value between.
  host::SceneService::Get().SetAsyncPolicy(host::AsyncLoadPolicy{0.0, 1});  // one step per frame
  l.lm->OnSelectSceneToLoad("Gameplay_1");
  l.world.AdvanceReal(10.0);
  bool sawPercent = false;
  // The limit of 400 frames ends the loop if the switch never comes, and the final check on the
  // active scene then fails.
  for (int i = 0; i < 400 && l.Active() == "Test"; ++i) {
    l.world.Step();
    // The Step may have completed the switch, and the label belongs to the scene being left, so
    // the loop ends before reading it.
    if (l.Active() != "Test") break;
    const std::string& t = l.label->text;
    ASSERT_FALSE(t.empty());
    EXPECT_EQ(t.back(), '%');
    // stoi stops at the percent sign, so "45%" is read as 45.
    int percent = std::stoi(t);
    EXPECT_GE(percent, 0);
    EXPECT_LE(percent, 90);
    // The bar holds a fraction and the label a whole number: 0.45 matches 45%. Half a point of
    // tolerance covers the rounding.
    EXPECT_NEAR(l.lm->filler->fillAmount * 100.0f, static_cast<float>(percent), 0.5f);
    if (percent > 0) sawPercent = true;
  }
  EXPECT_TRUE(sawPercent);
  EXPECT_EQ(l.Active(), "Gameplay_1");
}

TEST(LoadingManager, LateInterstitialWaitsForGameTime) {
  Loading l;
  host::Time::SetTimeScale(0);
  l.lm->LateCallInterstitial();
  l.world.AdvanceReal(5.0);
  // Five real seconds pass at time scale 0 and the call is still pending, so its delay counts game
  // time. Once TimeVolume sets the scale to 1, 2.1 s are enough to run it.
  EXPECT_TRUE(l.lm->IsInvoking("AdmobInterstital"));
  l.lm->TimeVolume();
  EXPECT_EQ(host::Time::timeScale(), 1.0f);
  l.world.AdvanceGame(2.1);
  EXPECT_FALSE(l.lm->IsInvoking("AdmobInterstital"));
  EXPECT_TRUE(l.world.Logged("Ad mediation: ShowInterstitial before initialisation"));  // it asked
}

TEST(LoadingManager, UnknownSceneIsReportedByTheLoaderAndTheScreenStays) {
  Loading l;
  l.lm->OnSelectSceneToLoad("NoSuchScene");
  // Goes past the ten-second wait, since the loader is not asked for the scene before that.
  l.world.AdvanceReal(11.0);
  EXPECT_EQ(l.Active(), "Test");
  EXPECT_TRUE(l.world.log().Contains(host::LogLevel::Error, "NoSuchScene"));
}

}  // namespace
