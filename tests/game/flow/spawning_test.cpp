// Creating the player: from the character bank (MissionManager) and from a template
// (SpawnPlayer), and the bank's load-on-first-use.
#include <gtest/gtest.h>

#include "game/flow/mission_manager.h"
#include "game/flow/player_bank.h"
#include "game/flow/spawn_player.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

struct SpawnWorld {
  host::testing::World world;
  host::GameObject& spawn = world.Create("Spawn");

  SpawnWorld() {
    spawn.transform().SetPosition({3, 0, 7});
    spawn.transform().SetLocalEulerAngles({0, 90, 0});
  }
  // Creates the object in the engine's template scene instead of the playable world, so that it
  // serves as a source for copies. Tests recognise a copy by "(Clone)" in its name and by
  // isTemplate being false.
  host::GameObject& Template(const std::string& name) {
    host::Engine& e = world.engine();
    return e.CreateObjectIn(e.templateScene(), name, nullptr);
  }
  // Registers a bank under the resource name that PlayerBank::Instance looks up. Ownership passes
  // to the scene service; the returned reference stays valid because moving the unique_ptr does
  // not move the bank itself.
  PlayerBank& AddBank(std::vector<std::string> names) {
    auto bank = std::make_unique<PlayerBank>();
    for (auto& n : names) {
      PlayerBank::Player p;
      p.playerObject = Template(n);
      bank->players.push_back(p);
    }
    PlayerBank& ref = *bank;
    host::SceneService::Get().AddResource("PlayerBank", std::move(bank));
    return ref;
  }
  // The spawn point is set before any frame runs, because the character is created in the
  // manager's first Step.
  MissionManager& AddMission() {
    host::GameObject& go = world.Create("MissionManager");
    auto& m = *go.AddComponent<MissionManager>();
    m.spawnLocation = spawn.transform();
    return m;
  }
};

struct BankCase {
  const char* name;
  int selected;
  bool warns;
};

class MissionManagerSpawns : public ::testing::TestWithParam<BankCase> {};

TEST_P(MissionManagerSpawns, CreatesTheSelectedCharacterAtTheSpawnPoint) {
  SpawnWorld w;
  w.AddBank({"Ranger", "Medic"});
  host::PlayerPrefs::SetInt("SelectedPlayerCarIndex", GetParam().selected);
  MissionManager& m = w.AddMission();
  w.world.Step();
  ASSERT_TRUE(m.player);
  // A row that warns stands for an index outside the bank, and the first character is expected in
  // its place.
  int expected = GetParam().warns ? 0 : GetParam().selected;
  EXPECT_EQ(m.player->name(), expected == 0 ? "Ranger(Clone)" : "Medic(Clone)");
  EXPECT_FALSE(m.player->isTemplate());
  EXPECT_EQ(m.player->transform().position(), host::Vector3(3, 0, 7));
  EXPECT_NEAR(m.player->transform().localEulerAngles().y, 90.0f, 1e-3);
  EXPECT_EQ(w.world.log().Contains(host::LogLevel::Warning, "spawning the first character"), GetParam().warns);
}

// With two characters in the bank only 0 and 1 are valid. Both 2, one past the end, and -1 fall
// back to index 0 with a warning and still produce a player.
INSTANTIATE_TEST_SUITE_P(Cases, MissionManagerSpawns,
                         ::testing::Values(BankCase{"NeverWrittenMeansFirst", 0, false},
                                           BankCase{"SecondCharacter", 1, false}, BankCase{"PastTheEnd", 2, true},
                                           BankCase{"Negative", -1, true}),
                         [](const auto& info) { return info.param.name; });

TEST(MissionManager, ASpawnPointInsideThePlayerCarriesTheChosenCharacterWithIt) {
  SpawnWorld w;
  w.AddBank({"Ranger", "Medic"});
  host::PlayerPrefs::SetInt("SelectedPlayerCarIndex", 1);
  host::GameObject& rig = w.world.Create("P1");
  rig.transform().SetPosition({10, 0, 0});
  rig.transform().SetLocalEulerAngles({0, 90, 0});
  // The slot is a child of the rig, one unit below it. The quarter turn about the vertical axis
  // leaves that offset unchanged, so the slot's world position is (10, -1, 0).
  host::GameObject& slot = w.world.Create("CharacterSlot", &rig);
  slot.transform().SetLocalPosition({0, -1, 0});
  MissionManager& m = w.AddMission();
  m.spawnLocation = slot.transform();
  w.world.Step();
  ASSERT_TRUE(m.player);
  // The character is attached to the slot's parent, not to the slot: the slot gives the place and
  // the rig carries it from then on.
  EXPECT_EQ(m.player->transform().parent(), &rig.transform());
  EXPECT_EQ(m.player->transform().position(), host::Vector3(10, -1, 0));
  rig.transform().SetPosition({20, 0, 5});  // the player walks; the look goes with it
  EXPECT_EQ(m.player->transform().position(), host::Vector3(20, -1, 5));
  EXPECT_EQ(m.player->transform().forward(), rig.transform().forward());
}

TEST(PlayerBank, MissingAssetIsReportedAndRetriedOnTheNextRequest) {
  SpawnWorld w;
  host::AssetDatabase::Get().SetRoot("/nonexistent-strandfall-assets");
  EXPECT_EQ(PlayerBank::Instance(), nullptr);
  EXPECT_TRUE(w.world.log().Contains("\"PlayerBank\""));
  // Added after the failed lookup. The bank can only be found now if the earlier failure was not
  // remembered.
  PlayerBank& bank = w.AddBank({"Ranger"});
  EXPECT_EQ(PlayerBank::Instance(), &bank);
}

TEST(PlayerBank, MissionManagerWithoutBankCreatesNothing) {
  SpawnWorld w;
  host::AssetDatabase::Get().SetRoot("/nonexistent-strandfall-assets");
  MissionManager& m = w.AddMission();
  w.world.Step();
  // Without a bank there is no character to copy, so player stays empty and the error line is the
  // only result.
  EXPECT_FALSE(m.player);
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "PlayerBank"));
}

TEST(MissionManager, CutSceneSwitches) {
  SpawnWorld w;
  w.AddBank({"Ranger"});
  MissionManager& m = w.AddMission();
  m.crashAnimation = w.world.Create("Crash");
  m.crashedHeli = w.world.Create("Heli");
  m.firstAidBox = w.world.Create("FirstAid");
  w.world.Step();
  // The crash scene shows the animation alone: the player, the wreck and the first-aid box are all
  // hidden. Starting the gameplay reverses all four, so the two calls leave exactly opposite
  // states.
  m.OnLevel_1_CrahAnim();
  EXPECT_TRUE(m.crashAnimation->activeSelf());
  EXPECT_FALSE(m.player->activeSelf() || m.crashedHeli->activeSelf() || m.firstAidBox->activeSelf());
  m.OnLevel_1_GamePlay();
  EXPECT_FALSE(m.crashAnimation->activeSelf());
  EXPECT_TRUE(m.player->activeSelf() && m.crashedHeli->activeSelf() && m.firstAidBox->activeSelf());
}

TEST(SpawnPlayer, EachSpawnCreatesANewPlayerAndOnlyTheLastIsDestroyed) {
  SpawnWorld w;
  host::GameObject& tmpl = w.Template("Hero");
  host::GameObject& go = w.world.Create("Spawner");
  auto& s = *go.AddComponent<SpawnPlayer>();
  s.player = tmpl;
  s.spawnLocation = w.spawn.transform();
  w.world.Step();
  ASSERT_TRUE(s.playerObject);
  EXPECT_EQ(s.playerObject->transform().position(), host::Vector3(3, 0, 7));
  EXPECT_EQ(w.world.log().Count("Done"), 1u);
  // The next spawn overwrites playerObject, so this copy is the only way left to follow the first
  // player.
  host::Ref<host::GameObject> first = s.playerObject;
  s.SpawnPlayerpoint();
  host::Ref<host::GameObject> second = s.playerObject;
  EXPECT_NE(first.get(), second.get());
  s.DestroyPlayer();
  // The destroyed object is checked after a Step, which lets the engine finish its removal. Only
  // the second Ref turns false, because DestroyPlayer knows just the latest player.
  w.world.Step();
  EXPECT_TRUE(first);
  EXPECT_FALSE(second);
  // playerObject now refers to a destroyed object, and the repeated call has to accept that.
  s.DestroyPlayer();  // nothing left to destroy
  w.world.Step();
}

}  // namespace

namespace {

TEST(PlayerBank, LoadsTheSettingsAssetFromTheResourcesFolder) {
  SpawnWorld w;
  // No bank is added by hand here, so the first request has to load it from the fixture folder.
  host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_TEST_DIR) + "/fixtures/flow");
  PlayerBank* bank = PlayerBank::Instance();
  ASSERT_NE(bank, nullptr);
  ASSERT_EQ(bank->players.size(), 1u);
  EXPECT_TRUE(bank->players[0].unlocked);
  EXPECT_EQ(bank->players[0].price, 0);
  ASSERT_TRUE(bank->players[0].playerObject);
  EXPECT_EQ(bank->players[0].playerObject->name(), "Hero");
  // The same pointer shows that the loaded bank is reused. A second load would give another object
  // and lose any changes made to the first.
  EXPECT_EQ(PlayerBank::Instance(), bank);  // kept
  // The mission manager gets its character from the bank loaded above, which ties the asset on
  // disk to a spawned player.
  MissionManager& m = w.AddMission();
  w.world.Step();
  ASSERT_TRUE(m.player);
  EXPECT_TRUE(m.player->CompareTag("Player"));
}

}  // namespace
