// Main menu, level selection and the settings widgets: balance label, bonus, mode, links,
// running state, the level list's scroll table, quality buttons, music slider and silence panels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/ads/ads_manager.h"
#include "game/frontend/crosspromotion.h"
#include "game/frontend/graphics_level.h"
#include "game/frontend/level_selection.h"
#include "game/frontend/link_settings.h"
#include "game/frontend/main_menu_manager.h"
#include "game/frontend/set_scroll.h"
#include "game/frontend/set_time_volume.h"
#include "game/frontend/social_button.h"
#include "game/frontend/volume_adjust.h"
#include "game/register_types.h"
#include "game/story/bg_music_handler.h"
#include "host/app/application.h"
#include "host/audio/audio_listener.h"
#include "host/audio/audio_source.h"
#include "host/core/time.h"
#include "host/prefs/player_prefs.h"
#include "host/render/quality_settings.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"
#include "support/case_name.h"
#include "support/world.h"

using host::PlayerPrefs;

namespace {

// Covers the main menu and the small widgets around it: level selection, list scrolling, quality
// buttons, volume controls and link buttons. Much of what they do shows up in global state, such
// as the stored preferences, the time scale, the audio listener and the quality level, so the
// cases first set that state to values that differ from the expected ones. Other effects, such as
// opening a page, are read from the log. Widgets act at different moments, on creation, on
// enabling, on each frame or on a click, and the placing of world.Step() in each test shows which
// one is meant.
struct Menu {
  host::testing::World world;
  host::GameObject& playMenu = world.Create("PlayMenu");
  host::Text& cash = *world.Create("Cash").AddComponent<host::Text>();
  MainMenuManager* menu = nullptr;

  // The fixture assets provide the scene named "Other", which several cases load.
  Menu() {
    RegisterGameTypes();
    host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_TEST_DIR) + "/fixtures/frontend");
    host::SceneService::Get().ReloadBuildList();
  }
  // Kept apart from the constructor so that a case can prepare preferences or a stopped game
  // before the menu exists. The object is already active when the component is added, so the two
  // references are set afterwards but before the first frame; a case may clear one of them again.
  MainMenuManager& Add() {
    menu = world.Create("MainMenu").AddComponent<MainMenuManager>();
    menu->playBtnMenu = playMenu;
    menu->currency = cash;
    return *menu;
  }
};

// Moves all three settings away from the values that ExpectRunning looks for, so that check cannot
// pass on leftover defaults.
void EnterStopped() {
  host::Time::SetTimeScale(0);
  host::AudioListener::SetVolume(0);
  host::AudioListener::SetPause(true);
}

void ExpectRunning() {
  EXPECT_EQ(host::Time::timeScale(), 1.0f);
  EXPECT_EQ(host::AudioListener::volume(), 1.0f);
  EXPECT_FALSE(host::AudioListener::pause());
}

}  // namespace

TEST(MainMenuManager, CreationEntersTheRunningState) {
  Menu m;
  EnterStopped();
  // No frame runs between creating the menu and the check, so the state must be restored on
  // creation and not by the first update.
  m.Add();
  ExpectRunning();
}

struct BalanceCase {
  // When false, nothing is written to the store and the stored value is ignored.
  bool present;
  int stored;
  const char* shown;
};

class MainMenuBalance : public ::testing::TestWithParam<BalanceCase> {};

TEST_P(MainMenuBalance, ShowsTheStoredBalanceEveryFrame) {
  Menu m;
  if (GetParam().present) PlayerPrefs::SetInt("Currency", GetParam().stored);
  // A text that no case expects, so a label that is never written cannot pass.
  m.cash.text = "stale";
  m.Add();
  m.world.Step();
  EXPECT_EQ(m.cash.text, GetParam().shown);
  PlayerPrefs::SetInt("Currency", 42);
  m.world.Step();
  EXPECT_EQ(m.cash.text, "42");
}

// A balance that was never stored reads as 0. A negative one is shown as it is, without being
// raised to 0.
INSTANTIATE_TEST_SUITE_P(Cases, MainMenuBalance,
                         ::testing::Values(BalanceCase{false, 0, "0"}, BalanceCase{true, 0, "0"},
                                           BalanceCase{true, 1234567, "1234567"}, BalanceCase{true, -5, "-5"},
                                           BalanceCase{true, 2147483647, "2147483647"}),
                         [](const auto& info) {
                           return info.param.present ? test_support::CaseName("Stored", info.param.stored)
                                                     : std::string("NeverStored");
                         });

// The bonus sets the balance and does not add to it, so a player with 5000 ends up with 1000.
TEST(MainMenuManager, BonusReplacesTheBalanceWithAThousand) {
  for (int before : {0, 250, 5000}) {
    Menu m;
    PlayerPrefs::SetInt("Currency", before);
    m.Add().BonusReward();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1000) << "from " << before;
    m.world.Step();
    EXPECT_EQ(m.cash.text, "1000");
  }
}

// The mode is not checked against a range: -2 is stored just like 3.
TEST(MainMenuManager, SelectModeStoresItsArgumentUnchanged) {
  Menu m;
  m.Add().SelectMode(3);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedModeIndex"), 3);
  m.menu->SelectMode(-2);
  EXPECT_EQ(PlayerPrefs::GetInt("SelectedModeIndex"), -2);
}

TEST(MainMenuManager, PlayHidesTheMenuAndLoadsTheNamedScene) {
  Menu m;
  m.Add();
  m.world.Step();
  m.menu->OnPlayBtn("Other");
  // The menu is hidden by the press itself, while the active scene changes during the following
  // step.
  EXPECT_FALSE(m.playMenu.activeSelf());
  m.world.Step();
  EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Other");
}

// A missing menu reference is logged as an error but must not block the scene load that follows.
TEST(MainMenuManager, PlayStillLoadsWhenTheMenuIsNotSet) {
  Menu m;
  m.Add().playBtnMenu = nullptr;
  m.menu->OnPlayBtn("Other");
  m.world.Step();
  EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Other");
  EXPECT_TRUE(m.world.log().Contains(host::LogLevel::Error, "MainMenu: MainMenuManager's 'playBtnMenu' is not set"));
}

TEST(MainMenuManager, UnknownSceneIsReportedAndTheMenuStays) {
  Menu m;
  m.Add();
  m.menu->SelectScene("Nowhere");
  m.world.Step();
  EXPECT_NE(host::SceneManager::GetActiveScene()->name(), "Nowhere");
  EXPECT_TRUE(m.menu->isActiveAndEnabled());
}

TEST(MainMenuManager, CloseQuits) {
  Menu m;
  m.Add().OnCloseBtn();
  EXPECT_TRUE(host::Application::quitRequested());
  EXPECT_TRUE(m.world.Logged("Application.Quit"));
}

// The same menu is used before and after an ad manager exists. The first presses only log errors;
// the later ones succeed without the menu being rebuilt, so the manager has to be looked up at the
// time of the press.
TEST(MainMenuManager, StoreAndMoreGamesGoThroughTheAdManager) {
  Menu m;
  m.Add();
  m.menu->OnRateUsBtn();
  m.menu->OnMoreGamesBtn();
  EXPECT_TRUE(m.world.log().Contains(host::LogLevel::Error, "no ad manager, so the store page cannot open"));
  EXPECT_TRUE(m.world.log().Contains(host::LogLevel::Error, "no ad manager, so the more-games page cannot open"));
  EXPECT_FALSE(m.world.Logged("OpenURL:"));

  AdsManager& ads = *m.world.Create("Ads").AddComponent<AdsManager>();
  ads.bundleIdentifierAndroid = "com.strandfall.game";
  ads.moreGamesPlay = "https://example.com/more";
  m.world.Step();
  m.menu->OnRateUsBtn();
  // The expected address is taken from the manager itself, so this checks that the button passes
  // it on and not how it is put together.
  EXPECT_TRUE(m.world.Logged("OpenURL: " + ads.RateUsAddress()));
  m.menu->OnMoreGamesBtn();
  EXPECT_TRUE(m.world.Logged("OpenURL: https://example.com/more"));
}

TEST(MainMenuManager, MissingBalanceLabelIsReportedOnce) {
  Menu m;
  m.Add().currency = nullptr;
  // Five frames try to write the label, but the error may appear only once, or it would fill the
  // log.
  m.world.Step(5);
  EXPECT_EQ(m.world.log().Count("'currency' is not set"), 1u);
}

TEST(LevelSelection, FirstFrameEntersTheRunningStateAndSelectSceneLoads) {
  Menu m;
  auto& sel = *m.world.Create("Levels").AddComponent<LevelSelection>();
  // The component already exists when the game is stopped, so the running state can only come from
  // the step that follows. The main menu differs in this: it restores the state on creation.
  EnterStopped();
  m.world.Step();
  ExpectRunning();
  sel.SelectScene("Other");
  m.world.Step();
  EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Other");
}

// ---- SetScroll ---------------------------------------------------------------------------------

struct ScrollCase {
  // Value written to "LevelUnlocked" before the list is enabled.
  int level;
  // Expected local x of the list; y and z are expected to be 0 for each level.
  float x;
};

class SetScrollTable : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(SetScrollTable, PutsTheListAtTheRegionOfTheLevelReached) {
  host::testing::World world;
  RegisterGameTypes();
  PlayerPrefs::SetInt("LevelUnlocked", GetParam().level);
  auto& canvas = world.Create("Canvas");
  canvas.AddComponent<host::Canvas>();
  auto& list = world.Create("List", &canvas);
  auto* rect = list.AddComponent<host::RectTransform>();
  list.SetActive(false);
  // A position that matches no region, with y and z off zero, so the test shows that all three
  // coordinates are overwritten. It is set while the list is inactive, before SetScroll gets its
  // chance to run.
  rect->SetLocalPosition({77, 33, 5});
  list.AddComponent<SetScroll>();
  list.SetActive(true);
  EXPECT_FLOAT_EQ(rect->localPosition().x, GetParam().x);
  EXPECT_FLOAT_EQ(rect->localPosition().y, 0.0f);
  EXPECT_FLOAT_EQ(rect->localPosition().z, 0.0f);
}

// The cases sit on both sides of each boundary: up to 4 gives 1650, 5 to 8 gives 750, 9 to 11
// gives -420, and 12 or more gives -1250. Values outside the expected levels, such as -3 and 99,
// fall into the first and last region.
INSTANTIATE_TEST_SUITE_P(Cases, SetScrollTable,
                         ::testing::Values(ScrollCase{-3, 1650}, ScrollCase{0, 1650}, ScrollCase{4, 1650},
                                           ScrollCase{5, 750}, ScrollCase{8, 750}, ScrollCase{9, -420},
                                           ScrollCase{10, -420}, ScrollCase{11, -420}, ScrollCase{12, -1250},
                                           ScrollCase{14, -1250}, ScrollCase{99, -1250}),
                         [](const auto& info) { return test_support::CaseName("Level", info.param.level); });

TEST(SetScroll, FollowsTheStoreEachTimeItIsEnabled) {
  host::testing::World world;
  RegisterGameTypes();
  auto& canvas = world.Create("Canvas");
  canvas.AddComponent<host::Canvas>();
  auto& list = world.Create("List", &canvas);
  auto* rect = list.AddComponent<host::RectTransform>();
  list.AddComponent<SetScroll>();
  // Nothing is stored yet, so the level reads as 0 and the list starts in the first region. The
  // component was added to an active object, so no frame is needed.
  EXPECT_FLOAT_EQ(rect->localPosition().x, 1650.0f);
  PlayerPrefs::SetInt("LevelUnlocked", 13);
  // Switching the list off and on makes it read the store again; level 13 belongs to the last
  // region.
  list.SetActive(false);
  list.SetActive(true);
  EXPECT_FLOAT_EQ(rect->localPosition().x, -1250.0f);
}

TEST(SetScroll, WithoutALayoutRectangleReportsTheObject) {
  host::testing::World world;
  RegisterGameTypes();
  world.Create("Plain").AddComponent<SetScroll>();
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "Plain: SetScroll needs a RectTransform"));
}

// ---- GraphicsLevel -----------------------------------------------------------------------------

namespace {

// Three quality buttons, each with a colour of its own, so a test can tell a button that got its
// own colour back from one that received another's. The index in the arrays is also the enum value
// and the quality level that the button selects.
struct QualityButtons {
  host::testing::World world;
  host::Color colors[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  host::Image* images[3] = {};
  GraphicsLevel* buttons[3] = {};
  QualityButtons() {
    RegisterGameTypes();
    const char* names[] = {"Low", "Medium", "High"};
    for (int i = 0; i < 3; ++i) {
      auto& go = world.Create(names[i]);
      // The image needs its colour before the component is enabled, because that colour is the one
      // to return to when the grey moves away.
      go.SetActive(false);
      images[i] = go.AddComponent<host::Image>();
      images[i]->color = colors[i];
      go.AddComponent<host::Button>();
      buttons[i] = go.AddComponent<GraphicsLevel>();
      buttons[i]->_graphicsLevel = static_cast<graphicsLevel>(i);
      go.SetActive(true);
    }
  }
  // Counts the images that have the active colour; each comparison adds 0 or 1.
  int GreyCount() const {
    int n = 0;
    for (auto* img : images) n += img->color == GraphicsLevel::kActiveColor;
    return n;
  }
};

}  // namespace

TEST(GraphicsLevel, OnlyTheActivePresetsButtonIsGreyAndTheGreyMovesOnClick) {
  QualityButtons q;
  host::QualitySettings::SetQualityLevel(1);
  q.world.Step();
  EXPECT_EQ(q.images[1]->color, GraphicsLevel::kActiveColor);
  EXPECT_EQ(q.images[0]->color, q.colors[0]);
  EXPECT_EQ(q.images[2]->color, q.colors[2]);

  // The click changes the quality level at once. The colours follow in the next frame, when the
  // buttons compare their preset with the current level.
  q.buttons[2]->OnClick();
  EXPECT_EQ(host::QualitySettings::GetQualityLevel(), 2);
  q.world.Step();
  EXPECT_EQ(q.images[2]->color, GraphicsLevel::kActiveColor);
  EXPECT_EQ(q.images[1]->color, q.colors[1]);  // back to its own colour
  EXPECT_EQ(q.GreyCount(), 1);
}

TEST(GraphicsLevel, ClickingTheButtonSelectsItsPreset) {
  QualityButtons q;
  auto* button = q.images[0]->gameObject().GetComponent<host::Button>();
  // The component's OnClick is connected by hand, as a scene would do it, and the click then goes
  // through the real Button.
  button->onClick.AddListener([&] { q.buttons[0]->OnClick(); });  // wired in the scene
  q.world.Step();
  ASSERT_TRUE(button->Click());
  EXPECT_EQ(host::QualitySettings::GetQualityLevel(), 0);
}

// The type registry must know the field and the operation by these exact names for scenes to refer
// to them. The enum is written as the text "Medium" and not as a number.
TEST(GraphicsLevel, QualityEnumIsAuthoredByName) {
  host::testing::World world;
  RegisterGameTypes();
  const host::TypeInfo* t = host::TypeRegistry::Get().Find("GraphicsLevel");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->FindField("_graphicsLevel"), nullptr);
  ASSERT_NE(t->FindOp("OnClick"), nullptr);
  GraphicsLevel g;
  g._graphicsLevel = graphicsLevel::Medium;
  EXPECT_EQ(t->FindField("_graphicsLevel")->write(g).scalar(), "Medium");
}

TEST(GraphicsLevel, WithoutAButtonImageReportsOnce) {
  host::testing::World world;
  RegisterGameTypes();
  world.Create("Bare").AddComponent<GraphicsLevel>();
  // Four frames run without an image to colour, and the error may still appear only once.
  world.Step(4);
  EXPECT_EQ(world.log().Count("Bare: GraphicsLevel needs a Button with an Image"), 1u);
}

// ---- VolumeAdjust ------------------------------------------------------------------------------

TEST(VolumeAdjust, SetsTheMusicVolumeToTheSliderEveryFrame) {
  host::testing::World world;
  RegisterGameTypes();
  auto& music = world.Create("Music");
  auto* source = music.AddComponent<host::AudioSource>();
  music.AddComponent<BGMusicHandler>();
  auto& sliderObject = world.Create("Slider");
  auto* slider = sliderObject.AddComponent<host::Slider>();
  slider->SetValue(0.3f);
  sliderObject.AddComponent<VolumeAdjust>();
  world.Step();
  EXPECT_FLOAT_EQ(source->volume, 0.3f);
  // The slider is moved without any event being wired, so the new volume must come from the
  // component reading the slider in the next frame.
  slider->SetValue(0.8f);
  world.Step();
  EXPECT_FLOAT_EQ(source->volume, 0.8f);
}

// The missing music is reported once over five frames, but the component must keep looking: a
// source added later still receives the slider's 0.5.
TEST(VolumeAdjust, WithoutBackgroundMusicReportsOnceAndGoesOn) {
  host::testing::World world;
  RegisterGameTypes();
  auto& sliderObject = world.Create("Settings");
  auto* slider = sliderObject.AddComponent<host::Slider>();
  slider->SetValue(0.5f);
  sliderObject.AddComponent<VolumeAdjust>();
  world.Step(5);
  EXPECT_EQ(world.log().Count("Settings: VolumeAdjust: no background music"), 1u);
  // Music arriving later is picked up.
  auto& music = world.Create("Music");
  auto* source = music.AddComponent<host::AudioSource>();
  music.AddComponent<BGMusicHandler>();
  world.Step(2);
  EXPECT_FLOAT_EQ(source->volume, 0.5f);
}

// ---- SetTimeVolume -----------------------------------------------------------------------------

TEST(SetTimeVolume, SilencesWhileShownAndRestoresFullVolumeWhenHidden) {
  host::testing::World world;
  RegisterGameTypes();
  // Volume and time scale start at values that are neither 0 nor 1, so the test can tell a reset
  // to full volume from a return to the earlier 0.4, and can see that the time scale was left
  // alone.
  host::AudioListener::SetVolume(0.4f);
  host::Time::SetTimeScale(0.5f);
  auto& panel = world.Create("Panel");
  // Adding the component while the panel is inactive makes the later activation the moment at
  // which the sound is silenced.
  panel.SetActive(false);
  panel.AddComponent<SetTimeVolume>();
  panel.SetActive(true);
  EXPECT_EQ(host::AudioListener::volume(), 0.0f);
  EXPECT_TRUE(host::AudioListener::pause());
  panel.SetActive(false);
  EXPECT_EQ(host::AudioListener::volume(), 1.0f);  // full volume even though it was lower before
  EXPECT_FALSE(host::AudioListener::pause());
  EXPECT_EQ(host::Time::timeScale(), 0.5f);  // game time untouched
}

// ---- Links -------------------------------------------------------------------------------------

namespace {

// Reads the links file that ships with the game, so expected addresses follow its content and are
// not repeated here. A load failure is recorded with EXPECT_TRUE because GoogleTest's ASSERT
// macros cannot be used in a function that returns a value.
LinkSettings ShippedLinks() {
  LinkSettings links;
  std::string error;
  EXPECT_TRUE(LinkSettings::Load(std::string(STRANDFALL_SOURCE_DIR) + "/assets/settings/links.yaml", links, error))
      << error;
  return links;
}

}  // namespace

struct SocialCase {
  socialButtons kind;
  // True expects the privacy policy address, false the social page.
  bool privacy;
};

class SocialButtons : public ::testing::TestWithParam<SocialCase> {};

TEST_P(SocialButtons, OpenTheSocialPageOrThePrivacyPolicy) {
  host::testing::World world;
  RegisterGameTypes();
  host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_SOURCE_DIR) + "/assets");
  LinkSettings links = ShippedLinks();
  auto& b = *world.Create("Link").AddComponent<SocialButton>();
  b._socialButtons = GetParam().kind;
  b.OnClick();
  const std::string& want = GetParam().privacy ? links.privacyPolicy : links.social;
  // An empty address would leave only the "OpenURL: " prefix to look for, which says nothing about
  // the page, so the test stops here.
  ASSERT_FALSE(want.empty());
  EXPECT_TRUE(world.Logged("OpenURL: " + want));
  EXPECT_EQ(world.log().Count("OpenURL: "), 1u);
}

// The three social kinds share one address; only the privacy button has a different one.
INSTANTIATE_TEST_SUITE_P(Cases, SocialButtons,
                         ::testing::Values(SocialCase{socialButtons::facebook, false},
                                           SocialCase{socialButtons::youTube, false},
                                           SocialCase{socialButtons::instaGram, false},
                                           SocialCase{socialButtons::privacyPolicy, true}),
                         [](const auto& info) {
                           // The enum value serves as the index into the name table, so the case
                           // is named after the button kind.
                           return test_support::CaseWord(
                               host::EnumNames<socialButtons>::Get()->at(static_cast<size_t>(info.param.kind)).first);
                         });

TEST(SocialButton, UnknownPageNumberOpensNothing) {
  host::testing::World world;
  RegisterGameTypes();
  auto& b = *world.Create("Link").AddComponent<SocialButton>();
  // A number outside the known kinds, as a badly authored scene could hold. It must be reported
  // with its value and must not fall back to one of the pages.
  b._socialButtons = static_cast<socialButtons>(7);
  b.OnClick();
  EXPECT_FALSE(world.Logged("OpenURL: "));
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "unknown page number 7"));
}

// The component's own link comes first; once it is cleared, the promotion address from the links
// file is used instead.
TEST(Crosspromotion, OpensItsLinkOrTheLinksFilesPromotionPage) {
  host::testing::World world;
  RegisterGameTypes();
  host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_SOURCE_DIR) + "/assets");
  auto& c = *world.Create("Promo").AddComponent<Crosspromotion>();
  c.promoLink = "https://example.com/other-game";
  c.OnCrossPromolink();
  EXPECT_TRUE(world.Logged("OpenURL: https://example.com/other-game"));
  c.promoLink.clear();
  c.OnCrossPromolink();
  EXPECT_TRUE(world.Logged("OpenURL: " + ShippedLinks().promotion));
}

// Only web addresses may be opened. The file address has to produce the refusal and no line saying
// that it was opened.
TEST(Crosspromotion, AnAddressThatIsNotWebIsRefused) {
  host::testing::World world;
  RegisterGameTypes();
  auto& c = *world.Create("Promo").AddComponent<Crosspromotion>();
  c.promoLink = "file:///etc/passwd";
  c.OnCrossPromolink();
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "OpenURL: refused"));
  EXPECT_FALSE(world.Logged("OpenURL: file"));
}

struct LinksFileCase {
  const char* text;
  bool ok;
  const char* error;  // fragment of the error
};

class LinksFile : public ::testing::TestWithParam<LinksFileCase> {};

TEST_P(LinksFile, IsReadOrReportedWithItsPlace) {
  // The process id in the folder name keeps test processes that run at the same time from
  // overwriting each other's file.
  auto dir = std::filesystem::temp_directory_path() / ("strandfall_links_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  auto path = (dir / "links.yaml").string();
  // The stream is a temporary, so it is closed at the end of this statement and the text is on
  // disk before Load reads it.
  std::ofstream(path) << GetParam().text;
  LinkSettings links;
  // A marker value: a successful load must replace it, and a failed one must leave it in place.
  links.social = "kept";
  std::string error;
  EXPECT_EQ(LinkSettings::Load(path, links, error), GetParam().ok) << error;
  if (GetParam().ok) {
    EXPECT_EQ(links.social, "https://a.example/s");
  } else {
    EXPECT_NE(error.find(GetParam().error), std::string::npos) << error;
    EXPECT_EQ(links.social, "kept");  // a broken file changes nothing
  }
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinksFile,
    ::testing::Values(LinksFileCase{"social: https://a.example/s\nprivacy_policy: https://a.example/p\n", true, ""},
                      LinksFileCase{"social: https://a.example/s\nsocail: x\n", false,
                                    "links.yaml:2:9: unknown key 'socail'"},
                      LinksFileCase{"social: [a, b]\n", false, "'social' must be one address"},
                      LinksFileCase{"- social\n", false, "expected a map"},
                      LinksFileCase{"social: {\n", false, "links.yaml"}),
    [](const auto& info) { return info.param.ok ? std::string("Read") : test_support::CaseWord(info.param.error); });

TEST(LinkSettings, MissingFileIsAnErrorLineAndOpensNothing) {
  host::testing::World world;
  RegisterGameTypes();
  // The asset root points to a folder that does not exist, so the links file cannot be found. The
  // click must end in an error line and must not open an empty address.
  host::AssetDatabase::Get().SetRoot(std::string(STRANDFALL_TEST_DIR) + "/fixtures/frontend/no_such_assets");
  auto& b = *world.Create("Link").AddComponent<SocialButton>();
  b.OnClick();
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "the links file does not exist"));
  EXPECT_FALSE(world.Logged("OpenURL: "));
}
