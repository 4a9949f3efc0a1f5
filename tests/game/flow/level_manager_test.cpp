// Level set-up: which level of a gameplay scene the stored level activates, where the player
// goes, and what a bad index does.
#include "game/flow/level_manager.h"

#include <gtest/gtest.h>

#include "game/flow/level_scenes.h"
#include "host/prefs/player_prefs.h"
#include "support/world.h"

namespace {

// A gameplay scene with `count` inactive levels and one placement point per level.
struct LevelScene {
  host::testing::World world;
  host::GameObject& player = world.Create("Player");
  std::vector<host::GameObject*> levels;
  std::vector<host::GameObject*> spawns;
  LevelManager* manager = nullptr;

  // A negative spawnCount stands for one placement point per level. Passing a smaller number
  // builds the uneven lists that the short-list test needs.
  explicit LevelScene(int count, int spawnCount = -1) {
    if (spawnCount < 0) spawnCount = count;
    for (int i = 0; i < count; ++i) {
      host::GameObject& level = world.Create("Level" + std::to_string(i));
      level.SetActive(false);
      levels.push_back(&level);
    }
    for (int i = 0; i < spawnCount; ++i) {
      host::GameObject& spawn = world.Create("Spawn" + std::to_string(i));
      // Every point gets its own position and heading, so the player's placement reveals which
      // index was used: index 2 stands at (20, 1, 2) and is turned by 60 degrees.
      spawn.transform().SetPosition({float(i) * 10, 1, 2});
      spawn.transform().SetLocalEulerAngles({0, float(i) * 30, 0});
      spawns.push_back(&spawn);
    }
  }
  // Fills the fields after the component is created, which is early enough because the level is
  // opened in the next Step. A second call adds another manager over the same lists, while the
  // manager member keeps pointing to the first.
  LevelManager& AddManager(bool testMode = false, int levelNum = 0) {
    host::GameObject& go = world.Create("LevelManager");
    LevelManager& m = *go.AddComponent<LevelManager>();
    m.testMode = testMode;
    m.levelNum = levelNum;
    m.player = player;
    for (auto* l : levels) m.levels.push_back(l);
    for (auto* s : spawns) m.playerspawn.push_back(s);
    if (!manager) manager = &m;
    return m;
  }
  // Returns the index of the active level, or -1 if there is none. Several active levels are
  // reported as a test failure, so tests that expect more than one check the objects directly.
  int ActiveLevel() const {
    int found = -1;
    for (size_t i = 0; i < levels.size(); ++i)
      if (levels[i]->activeSelf()) {
        EXPECT_EQ(found, -1) << "more than one level active";
        found = static_cast<int>(i);
      }
    return found;
  }
};

struct LevelCase {
  const char* name;
  int levelUnlocked;
  int sceneLevels;  // size of the scene's lists
  bool testMode;
  int authoredLevelNum;
  int expectedIndex;  // -1: nothing activated, an error line
};

class LevelManagerOpens : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelManagerOpens, ActivatesTheSceneLocalLevelAndPlacesThePlayer) {
  const LevelCase& c = GetParam();
  LevelScene s(c.sceneLevels);
  host::PlayerPrefs::SetInt("LevelUnlocked", c.levelUnlocked);
  // No placement point lies here, so a player still at this position has not been moved at all.
  s.player.transform().SetPosition({-5, -5, -5});
  LevelManager& m = s.AddManager(c.testMode, c.authoredLevelNum);
  s.world.Step();

  EXPECT_EQ(s.ActiveLevel(), c.expectedIndex);
  if (c.expectedIndex >= 0) {
    // The manager overwrites levelNum with the scene-local index: stored level 8 in the second
    // scene ends up as 4.
    EXPECT_EQ(m.levelNum, c.expectedIndex);
    EXPECT_EQ(s.player.transform().position(), s.spawns[c.expectedIndex]->transform().position());
    EXPECT_NEAR(s.player.transform().localEulerAngles().y, 30.0f * c.expectedIndex, 1e-3);
    EXPECT_FALSE(s.world.log().Contains(host::LogLevel::Error, "LevelManager"));
  } else {
    EXPECT_EQ(s.player.transform().position(), host::Vector3(-5, -5, -5));
    // The message must name both the stored level and the size of the list, which together explain
    // why the index did not fit.
    EXPECT_TRUE(s.world.log().Contains(host::LogLevel::Error, "level " + std::to_string(c.levelUnlocked)));
    EXPECT_TRUE(s.world.log().Contains(host::LogLevel::Error, "holds " + std::to_string(c.sceneLevels)));
  }
}

// The index is the stored level minus the first level of its scene: 8 - 4 = 4, 11 - 9 = 2, 14 - 12
// = 2. Level 15 gives 15 - 12 = 3, which is past the end of three entries, and level 2 does not
// fit a list of two. In test mode the authored 1 is used although 9 is stored.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelManagerOpens,
    ::testing::Values(
        LevelCase{"FirstScene_Level0", 0, 4, false, 0, 0}, LevelCase{"FirstScene_Level2", 2, 4, false, 0, 2},
        LevelCase{"FirstScene_Level3_NoOffset", 3, 4, false, 0, 3}, LevelCase{"SecondScene_Level4", 4, 5, false, 0, 0},
        LevelCase{"SecondScene_Level8", 8, 5, false, 0, 4}, LevelCase{"ThirdScene_Level9", 9, 3, false, 0, 0},
        LevelCase{"ThirdScene_Level11", 11, 3, false, 0, 2}, LevelCase{"FourthScene_Level12", 12, 3, false, 0, 0},
        LevelCase{"FourthScene_Level14", 14, 3, false, 0, 2}, LevelCase{"TestModeIgnoresTheStore", 9, 4, true, 1, 1},
        LevelCase{"Level15IsOutsideTheLastScene", 15, 3, false, 0, -1}, LevelCase{"NegativeLevel", -1, 4, false, 0, -1},
        LevelCase{"SceneListsTooShort", 2, 2, false, 0, -1}),
    [](const auto& info) { return info.param.name; });

TEST(LevelManager, ShortSpawnListActivatesNothing) {
  // Index 3 exists among the levels but not among the points. Both lists have to be checked before
  // anything is activated, or the level would open with nowhere to put the player.
  LevelScene s(4, 2);  // four levels but only two placement points
  host::PlayerPrefs::SetInt("LevelUnlocked", 3);
  s.AddManager();
  s.world.Step();
  EXPECT_EQ(s.ActiveLevel(), -1);
  EXPECT_TRUE(s.world.log().Contains(host::LogLevel::Error, "'playerspawn', which holds 2 entries"));
}

TEST(LevelManager, SecondManagerRemovesItselfButStillOpensItsLevel) {
  LevelScene s(4);
  host::PlayerPrefs::SetInt("LevelUnlocked", 1);
  LevelManager& first = s.AddManager();
  s.world.Step();
  // Test mode with level 3 makes the duplicate open something other than the first manager's level
  // 1, so the effect of each can be seen separately.
  LevelManager& second = s.AddManager(true, 3);
  host::Ref<LevelManager> secondRef = second;
  s.world.Step();
  EXPECT_EQ(LevelManager::Instance.get(), &first);
  EXPECT_TRUE(s.levels[3]->activeSelf());
  EXPECT_TRUE(s.levels[1]->activeSelf());
  EXPECT_FALSE(secondRef);  // removed at the end of its first frame
}

TEST(LevelManager, ManagerOfADestroyedSceneCountsAsAbsent) {
  {
    // The inner scope destroys the whole world at its end. Instance must then read as empty, or
    // the next scene's manager would take itself for a duplicate and be removed.
    LevelScene s(4);
    s.AddManager();
    s.world.Step();
    EXPECT_TRUE(LevelManager::Instance);
  }
  LevelScene next(4);
  LevelManager& m = next.AddManager();
  next.world.Step();
  EXPECT_EQ(LevelManager::Instance.get(), &m);
}

TEST(LevelManager, EachFurtherOpenSubtractsTheOffsetAgain) {
  LevelScene s(5);
  host::PlayerPrefs::SetInt("LevelUnlocked", 8);
  LevelManager& m = s.AddManager();
  s.world.Step();
  EXPECT_EQ(m.levelNum, 4);
  // levelNum already holds the local index 4, and that value is what the second call starts from;
  // it does not begin again at the stored 8.
  m.OpenLevel();  // 4 - 4 = 0
  EXPECT_EQ(m.levelNum, 0);
  EXPECT_TRUE(s.levels[0]->activeSelf());
  EXPECT_TRUE(s.levels[4]->activeSelf());  // nothing deactivates a level
}

TEST(LevelScenes, SceneBoundaries) {
  struct Row {
    int level;
    const char* scene;
    int first;
    bool outOfRange;
  };
  // The rows take the first and last level of each scene. Levels below zero count as the first
  // scene without a flag, while anything from 15 up is given the last scene and flagged as out of
  // range.
  for (Row r : {Row{-3, "Gameplay_1", 0, false}, Row{0, "Gameplay_1", 0, false}, Row{3, "Gameplay_1", 0, false},
                Row{4, "Gameplay_2", 4, false}, Row{8, "Gameplay_2", 4, false}, Row{9, "Gameplay_3", 9, false},
                Row{11, "Gameplay_3", 9, false}, Row{12, "Gameplay_4", 12, false}, Row{14, "Gameplay_4", 12, false},
                Row{15, "Gameplay_4", 12, true}, Row{1000, "Gameplay_4", 12, true}}) {
    // Starts with the opposite of the expected answer, so SceneOf must write the flag in both
    // cases; leaving it untouched fails the row.
    bool out = !r.outOfRange;
    EXPECT_STREQ(LevelScenes::SceneOf(r.level, &out), r.scene) << r.level;
    EXPECT_EQ(out, r.outOfRange) << r.level;
    EXPECT_EQ(LevelScenes::FirstLevelOf(r.level), r.first) << r.level;
  }
}

}  // namespace
