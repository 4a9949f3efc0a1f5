// Weather moods, flickering lights, control-room props, the tablet and the showcase pager.
#include <gtest/gtest.h>

#include "game/environment/button_lamp.h"
#include "game/environment/control_animate_lights.h"
#include "game/environment/controls.h"
#include "game/environment/freebie_camera_hookup_script.h"
#include "game/environment/monitor.h"
#include "game/environment/object_rotator.h"
#include "game/environment/qt_light_blink.h"
#include "game/environment/tablet_display_controller.h"
#include "game/environment/weather_controller.h"
#include "game/register_types.h"
#include "host/render/render_settings.h"
#include "host/scene/asset_database.h"
#include "support/case_name.h"
#include "support/world.h"

namespace {

// A test world with the game's types registered. The tablet and rotator tests look up types and
// fields by name in the registry, so registration has to come before them.
struct EnvWorld {
  host::testing::World world;
  EnvWorld() { RegisterGameTypes(); }
  host::Material& NewMaterial(const std::string& name) {
    auto m = std::make_unique<host::Material>();
    // The asset database takes ownership of the material and returns a reference, which tests keep
    // as a plain reference or pointer while the world is in use.
    return host::AssetDatabase::Get().Add<host::Material>(name, std::move(m));
  }
};

}  // namespace

// One row of expected results for a weather mode. The ambient colour counts only when
// ambientChanged is set; otherwise the authored colour must survive.
struct WeatherCase {
  int mode;
  bool skyNight;  // else day; ignored when unchanged
  bool skyChanged;
  float light;
  bool ambientChanged;
  host::Color ambient;
  bool rainShown;
};

class Weather : public ::testing::TestWithParam<WeatherCase> {};

// Sky, ambient light and sun first get values that no mode sets, so a setting the mode leaves
// alone can be told from one it writes. For example, 0.77 is in no mode's light table.
TEST_P(Weather, EachModeSetsExactlyItsRow) {
  EnvWorld w;
  const WeatherCase& c = GetParam();
  host::Material& day = w.NewMaterial("SkyDay");
  host::Material& night = w.NewMaterial("SkyNight");
  host::Material& authored = w.NewMaterial("SkyAuthored");
  host::RenderSettings::SetSkybox(&authored);
  host::Color authoredAmbient{0.1f, 0.2f, 0.3f, 1};
  host::RenderSettings::SetAmbientLight(authoredAmbient);
  auto& sun = w.world.Create("Sun");
  auto* light = sun.AddComponent<host::Light>();
  light->intensity = 0.77f;
  auto& rain = w.world.Create("Rain");
  rain.SetActive(false);
  auto& car = w.world.Create("Car");
  // The tag sits on the car, but the object to be switched on is its child beam. Tagging the beam
  // itself would test a different lookup, and an inactive object is harder to find by tag.
  car.SetTag("HeadLight");
  auto& beam = w.world.Create("Beam", &car);
  beam.SetActive(false);
  auto& go = w.world.Create("Weather");
  // The controller stays inactive until its mode, skies, light and rain are set, because it
  // applies the mode when it starts.
  go.SetActive(false);
  auto* weather = go.AddComponent<WeatherController>();
  weather->isDay = c.mode;
  weather->skyday = &day;
  weather->skynight = &night;
  weather->dLight = light;
  weather->rain = &rain;
  go.SetActive(true);
  w.world.Step();

  host::Material* sky = host::RenderSettings::skybox().get();
  EXPECT_EQ(sky, c.skyChanged ? (c.skyNight ? &night : &day) : &authored);
  EXPECT_FLOAT_EQ(light->intensity, c.light);
  EXPECT_EQ(host::RenderSettings::ambientLight(), c.ambientChanged ? c.ambient : authoredAmbient);
  EXPECT_EQ(rain.activeSelf(), c.rainShown);
  // The beam must still be off after 9.9 s and may be on only after 10.1 s, which brackets the 10
  // s delay without depending on the exact frame.
  w.world.AdvanceGame(9.9);
  EXPECT_FALSE(beam.activeSelf());
  w.world.AdvanceGame(0.2);
  EXPECT_EQ(beam.activeSelf(), c.mode == 4);  // the wet night lights the car 10 s later
}

// Modes 0 and 5 lie just outside the working range of 1 to 4 and must change nothing. Modes 1 and
// 2 share the day sky and differ only in light, 1.0 against 0.2. Modes 3 and 4 use the night sky
// and their own ambient colour, and only mode 4 shows the rain.
INSTANTIATE_TEST_SUITE_P(Modes, Weather,
                         ::testing::Values(WeatherCase{0, false, false, 0.77f, false, {}, false},
                                           WeatherCase{1, false, true, 1.0f, false, {}, false},
                                           WeatherCase{2, false, true, 0.2f, false, {}, false},
                                           WeatherCase{
                                               3, true, true, 0.5f, true, {0.4905f, 0.4905f, 0.4905f, 1}, false},
                                           WeatherCase{4, true, true, 0.0f, true, {0.3215f, 0.3176f, 0.3176f, 1}, true},
                                           WeatherCase{5, false, false, 0.77f, false, {}, false}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

// The sun is left null and no object carries the HeadLight tag. Each gap costs one warning, and
// the night sky is still applied. The methods are called directly, without a frame in between.
TEST(Weather, MissingLightAndHeadLightAreWarningsAndTheRestApplies) {
  EnvWorld w;
  host::Material& night = w.NewMaterial("SkyNight");
  auto& go = w.world.Create("Weather");
  auto* weather = go.AddComponent<WeatherController>();
  weather->skynight = &night;
  weather->NightMode();
  EXPECT_EQ(host::RenderSettings::skybox(), &night);
  weather->VehLightsOn();
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Warning, "no dLight"));
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Warning, "HeadLight"));
  host::RenderSettings::SetFog(true);
  weather->SetFogOff();
  EXPECT_FALSE(host::RenderSettings::fog());
}

// Equal bounds take the chance out of the random draws: the wait is 0.5 s and the intensity is 2
// each time. The value 9 is a marker that the next change overwrites.
TEST(QT_LightBlink, EqualBoundsChangeTheLightEveryHalfSecondOfGameTime) {
  EnvWorld w;
  auto& go = w.world.Create("Lamp");
  auto* light = go.AddComponent<host::Light>();
  auto* blink = go.AddComponent<QT_LightBlink>();
  blink->MinTime = blink->MaxTime = 0.5f;
  blink->MinIntensity = blink->MaxIntensity = 2.0f;
  w.world.Step();
  EXPECT_FLOAT_EQ(light->intensity, 2.0f);  // the first frame changes it
  light->intensity = 9;
  // After 0.45 s the marker must remain, and at 0.55 s it must be gone, so the change falls
  // between the two.
  w.world.AdvanceGame(0.45);
  EXPECT_FLOAT_EQ(light->intensity, 9.0f);
  w.world.AdvanceGame(0.1);
  EXPECT_FLOAT_EQ(light->intensity, 2.0f);
  // Two seconds would hold about four changes, so a marker that survives them shows that the
  // switch stops the blinking.
  blink->BlinkOn = false;
  light->intensity = 9;
  w.world.AdvanceGame(2);
  EXPECT_FLOAT_EQ(light->intensity, 9.0f);
}

// A lamp's switch, its colour number and the emission colour expected on its material.
struct LampCase {
  bool on;
  int color;
  host::Color expected;
};

class Lamp : public ::testing::TestWithParam<LampCase> {};

// The shared material starts grey at 0.5, which differs from each table colour. Reading it back at
// the end shows that the lamp wrote to the renderer's own copy; otherwise lamps sharing a material
// would all change together.
TEST_P(Lamp, GlowFollowsTheColourTableOnItsOwnMaterialCopy) {
  EnvWorld w;
  host::Material& shared = w.NewMaterial("LampMat");
  shared.SetColor("_EmissionColor", {0.5f, 0.5f, 0.5f, 0.5f});
  auto& lampObject = w.world.Create("Lamp");
  auto* renderer = lampObject.AddComponent<host::MeshRenderer>();
  renderer->SetSharedMaterial(&shared);
  auto* lamp = lampObject.AddComponent<ButtonLamp>();
  lamp->lamp = &lampObject.transform();
  lamp->on = GetParam().on;
  lamp->lightColor = static_cast<ButtonLamp::eColor>(GetParam().color);
  w.world.Step(2);
  EXPECT_EQ(renderer->material()->GetColor("_EmissionColor"), GetParam().expected);
  EXPECT_EQ(shared.GetColor("_EmissionColor"), host::Color(0.5f, 0.5f, 0.5f, 0.5f));
}

// Off gives zero emission even though colour 0 is chosen, so the switch wins over the colour.
// Colour 7 matches no row of the table, and the material then keeps its own grey.
INSTANTIATE_TEST_SUITE_P(Colours, Lamp,
                         ::testing::Values(LampCase{false, 0, {0, 0, 0, 0}}, LampCase{true, 0, {1, 0, 0.02f, 1}},
                                           LampCase{true, 1, {1, 0.65f, 0, 1}}, LampCase{true, 2, {0.15f, 1, 0, 1}},
                                           LampCase{true, 3, {0, 0.33f, 1, 1}},
                                           LampCase{true, 7, {0.5f, 0.5f, 0.5f, 0.5f}}),
                         [](const auto& info) {
                           // Case names must be unique within a suite. The off case leaves out its
                           // colour, so a second off row would need a different naming rule.
                           return info.param.on ? test_support::CaseName("Colour", info.param.color)
                                                : std::string("Off");
                         });

// Sixteen lamps over four one-second periods give 64 draws. A fair draw differs from the lamp's
// previous state half the time, so about 32 changes are expected.
TEST(ControlAnimateLights, StepsOnItsPeriodAndDrawsEachLamp) {
  EnvWorld w;
  auto& panel = w.world.Create("Panel");
  auto* animate = panel.AddComponent<ControlAnimateLights>();
  std::vector<ButtonLamp*> lamps;
  for (int i = 0; i < 16; ++i) {
    auto& go = w.world.Create("Lamp" + std::to_string(i), &panel);
    go.AddComponent<host::MeshRenderer>()->SetSharedMaterial(&w.NewMaterial("Lamp"));
    auto* lamp = go.AddComponent<ButtonLamp>();
    lamp->lamp = &go.transform();
    lamps.push_back(lamp);
    animate->controls.push_back(lamp);
  }
  // A negative number counts as true just as a positive one does; zero is the false case.
  EXPECT_TRUE(ControlAnimateLights::intToBool(-3));
  EXPECT_FALSE(ControlAnimateLights::intToBool(0));
  // The first draw comes only when a full period has passed, so at 0.9 s the lamps are still off.
  // The loop then moves on one second at a time and meets one draw in each pass.
  w.world.AdvanceGame(0.9);
  for (auto* l : lamps) EXPECT_FALSE(l->on);
  int changes = 0;
  for (int step = 0; step < 4; ++step) {
    // The states are copied before time advances, since the lamps themselves are overwritten by
    // the next draw.
    std::vector<bool> before;
    for (auto* l : lamps) before.push_back(l->on);
    w.world.AdvanceGame(1.0);
    for (size_t i = 0; i < lamps.size(); ++i) changes += before[i] != lamps[i]->on;
  }
  // The limit of 8 lies about six standard deviations below the expected 32, so chance alone
  // practically never fails the test, while lamps that stay still do.
  EXPECT_GT(changes, 8);  // 64 fair draws
}

// An image number and switch with the texture offset they must give.
struct MonitorCase {
  int index;
  bool on;
  host::Vector2 offset;
};

class MonitorScreen : public ::testing::TestWithParam<MonitorCase> {};

// Offset and glow are read from the renderer's own material, so the shared sheet is not the thing
// being checked.
TEST_P(MonitorScreen, OffsetAndGlowFollowIndexAndSwitch) {
  EnvWorld w;
  auto& go = w.world.Create("Monitor");
  auto* renderer = go.AddComponent<host::MeshRenderer>();
  renderer->SetSharedMaterial(&w.NewMaterial("ScreenSheet"));
  auto* monitor = go.AddComponent<Monitor>();
  monitor->screen = &go.transform();
  monitor->screenImage = GetParam().index;
  monitor->on = GetParam().on;
  w.world.Step(2);
  EXPECT_EQ(renderer->material()->GetTextureOffset("_MainTex"), GetParam().offset);
  EXPECT_EQ(renderer->material()->GetColor("_EmissionColor"),
            GetParam().on ? host::Color(1.517f, 1.517f, 1.517f, 1) : host::Color(0.3f, 0.3f, 0.3f, 0.3f));
}

// The sheet is four by four, so x is (index % 4) * 0.25 and y is (index / 4) * 0.25. Index 5 gives
// column 1, row 1, or (0.25, 0.25). Index 16 is not wrapped and gives y 1. For -1, C++ division
// truncates towards zero, giving column -1 and row 0. Switched off, the index is ignored and the
// offset is (0, 0.5).
INSTANTIATE_TEST_SUITE_P(Indices, MonitorScreen,
                         ::testing::Values(MonitorCase{0, true, {0, 0}}, MonitorCase{5, true, {0.25f, 0.25f}},
                                           MonitorCase{15, true, {0.75f, 0.75f}}, MonitorCase{16, true, {0, 1}},
                                           MonitorCase{-1, true, {-0.25f, 0}}, MonitorCase{5, false, {0, 0.5f}}),
                         [](const auto& info) {
                           // Index 5 appears both on and off, so the switch has to be part of the
                           // name.
                           return test_support::CaseName("Image", info.param.index, info.param.on ? "On" : "Off");
                         });

namespace {

// A tablet, its screen and a security camera, with three materials to choose from. Members are
// initialised in declaration order, so the world must stay first: the members after it are created
// from it.
struct TabletFixture {
  EnvWorld w;
  host::Material& cam = w.NewMaterial("CameraScreen");
  host::Material& off = w.NewMaterial("ScreenOff");
  host::Material& body = w.NewMaterial("TabletBody");
  host::GameObject& securityObject = w.world.Create("SecurityCam");
  host::Camera* security = securityObject.AddComponent<host::Camera>();
  host::GameObject& tablet = w.world.Create("Tablet");
  host::MeshRenderer* screen = tablet.AddComponent<host::MeshRenderer>();
  TabletDisplayController* controller = nullptr;

  // Call this once, after any extra material has been made. It fills the screen's slots, sets the
  // controller's fields while the tablet is inactive, then activates it and runs a frame, in which
  // the controller looks for its slot.
  void Build(std::vector<host::Material*> slots, bool toggleCamera) {
    securityObject.AddComponent<FreebieCameraHookupScript>();
    std::vector<host::Ref<host::Material>> refs(slots.begin(), slots.end());
    screen->SetSharedMaterials(refs);
    tablet.SetActive(false);
    controller = tablet.AddComponent<TabletDisplayController>();
    // The fields are written through the type registry from data nodes, the same way as field
    // values read from data, and not by direct assignment.
    host::DataNode yes = host::DataNode::Scalar(toggleCamera ? "true" : "false");
    // A bool holds no object reference, so this context resolves nothing. Its Error is empty, so a
    // value that cannot be read would pass without a message.
    struct NoRefs : host::FieldContext {
      host::Object* Resolve(const host::DataNode&, const std::type_info&) override { return nullptr; }
      void Error(const host::DataNode&, const std::string&) override {}
    } ctx;
    const host::TypeInfo* t = host::TypeRegistry::Get().Find("TabletDisplayController");
    t->FindField("toggleCamera")->read(*controller, yes, ctx);
    SetRef("m_displayRenderer", screen);
    SetRef("m_cameraRenderMaterial", &cam);
    SetRef("m_disabledMaterial", &off);
    tablet.SetActive(true);
    w.world.Step();
  }
  // Writes one reference field by name. The resolver returns the target for whatever node it is
  // given, so the scalar's text does not matter. The name must be one registered for
  // TabletDisplayController.
  void SetRef(const char* field, host::Object* target) {
    struct One : host::FieldContext {
      host::Object* target;
      host::Object* Resolve(const host::DataNode&, const std::type_info&) override { return target; }
      void Error(const host::DataNode&, const std::string&) override {}
    } ctx;
    ctx.target = target;
    const host::TypeInfo* t = host::TypeRegistry::Get().Find("TabletDisplayController");
    t->FindField(field)->read(*controller, host::DataNode::Scalar("x"), ctx);
  }
};

}  // namespace

// Both slots hold the camera material, and the later one, index 1, is taken. The display starts
// on, so the first toggle puts the disabled material there and turns the camera off, and the
// second restores both.
TEST(Tablet, FindsTheLastMatchingSlotAndAlternates) {
  TabletFixture f;
  f.Build({&f.cam, &f.cam}, /*toggleCamera=*/true);
  EXPECT_EQ(f.controller->rendererMaterialIndex(), 1);
  EXPECT_TRUE(f.w.world.log().Contains("There are 2 materials in the renderer"));
  f.controller->ToggleDisplay();
  EXPECT_EQ(f.screen->sharedMaterials()[1].get(), &f.off);
  EXPECT_FALSE(f.security->enabled());
  f.controller->ToggleDisplay();
  EXPECT_EQ(f.screen->sharedMaterials()[1].get(), &f.cam);
  EXPECT_TRUE(f.security->enabled());
}

// The copy is a different object from the camera material, so comparing pointers would miss it.
// The match has to see past the instance suffix in the name.
TEST(Tablet, MatchesPerObjectCopiesByName) {
  TabletFixture f;
  host::Material& copy = f.w.NewMaterial("CameraScreen (Instance)");
  f.Build({&f.body, &copy}, /*toggleCamera=*/false);
  EXPECT_EQ(f.controller->rendererMaterialIndex(), 1);
}

// With two slots and no match, the index becomes 2, one past the end. The slot itself appears only
// with the first toggle, which has to grow the list to three before writing the disabled material.
TEST(Tablet, NoMatchAppendsASlotAndTheCameraKeepsRenderingWithoutToggleCamera) {
  TabletFixture f;
  f.Build({&f.body, &f.body}, /*toggleCamera=*/false);
  EXPECT_EQ(f.controller->rendererMaterialIndex(), 2);
  EXPECT_EQ(f.screen->sharedMaterials().size(), 2u);  // the renderer is untouched until a toggle
  f.controller->ToggleDisplay();
  ASSERT_EQ(f.screen->sharedMaterials().size(), 3u);
  EXPECT_EQ(f.screen->sharedMaterials()[2].get(), &f.off);
  EXPECT_TRUE(f.security->enabled());
}

// None of the material fields is set. The toggle must leave displayOn as it was, so the state does
// not drift from what the screen shows.
TEST(Tablet, MissingMaterialsAreReportedAndToggleDoesNothing) {
  EnvWorld w;
  auto& tablet = w.world.Create("Tablet");
  auto* controller = tablet.AddComponent<TabletDisplayController>();
  w.world.Step();
  EXPECT_TRUE(w.world.log().Contains("Tablet (TabletDisplayController)THERE ARE MATERIALS (Resources) MISSING!!!"));
  controller->ToggleDisplay();
  EXPECT_TRUE(controller->displayOn());
  EXPECT_TRUE(w.world.log().Contains(host::LogLevel::Error, "cannot toggle"));
}

// The fan is first tipped by 90 degrees about z, so its own up axis lies along the world's x axis.
// A turn about the world's y axis would move that axis, while a turn about its own up axis keeps
// it.
TEST(ObjectRotator, TurnsOnGameTimeAboutItsOwnAxes) {
  EnvWorld w;
  auto& go = w.world.Create("Fan");
  go.transform().SetEulerAngles({0, 0, 90});
  auto* rotator = go.AddComponent<ObjectRotator>();
  struct V : host::FieldContext {
    host::Object* Resolve(const host::DataNode&, const std::type_info&) override { return nullptr; }
    void Error(const host::DataNode&, const std::string&) override {}
  } ctx;
  host::DataNode rate = host::DataNode::Sequence();
  // The rate is a sequence of x, y and z in degrees per second, so this is a quarter turn each
  // second about y.
  for (const char* s : {"0", "90", "0"}) rate.Push(host::DataNode::Scalar(s));
  host::TypeRegistry::Get().Find("ObjectRotator")->FindField("rotationPerSecond")->read(*rotator, rate, ctx);
  host::Vector3 up = go.transform().up();
  w.world.AdvanceGame(1.0);
  EXPECT_EQ(go.transform().up(), up);  // turning about its own up axis keeps it
  // At time scale 0 real time passes but game time does not, so a full real second must leave the
  // rotation as it was.
  host::Time::SetTimeScale(0);
  host::Quaternion still = go.transform().rotation();
  w.world.AdvanceReal(1.0);
  EXPECT_EQ(go.transform().rotation(), still);
}

namespace {

// A showcase root with two buttons, a label, a timer and a chosen number of pages. The world is
// declared first because the other objects are created from it.
struct PagerFixture {
  EnvWorld w;
  host::GameObject& root = w.world.Create("Showcase");
  host::GameObject& prev = w.world.Create("Prev", &root);
  host::GameObject& next = w.world.Create("Next", &root);
  host::Text* label = w.world.Create("Label", &root).AddComponent<host::Text>();
  std::vector<host::GameObject*> pages;
  Controls* pager = nullptr;

  explicit PagerFixture(int count, bool autoPlay = false) {
    // The root stays inactive until Begin, so the pager starts with its pages, buttons and label
    // in place. It also lets a test spend time before the pager's first frame.
    root.SetActive(false);
    pager = root.AddComponent<Controls>();
    for (int i = 0; i < count; ++i) {
      auto& p = w.world.Create("Page" + std::to_string(i), &root);
      pages.push_back(&p);
      pager->pages.push_back(&p);
    }
    pager->previousButton = &prev;
    pager->nextButton = &next;
    pager->shaderText = label;
    pager->autoPlay = autoPlay;
    auto& timerObject = w.world.Create("Timer", &root);
    pager->timer = timerObject.AddComponent<host::RectTransform>();
  }
  void Begin() {
    root.SetActive(true);
    w.world.Step();
  }
};

}  // namespace

// The previous button is hidden on page 0 only. Next on the last page stays at index 1 and does
// not wrap round to 0.
TEST(Controls, TwoPagesButtonRules) {
  PagerFixture f(2);
  f.Begin();
  EXPECT_FALSE(f.prev.activeSelf());
  EXPECT_TRUE(f.next.activeSelf());
  EXPECT_TRUE(f.pages[0]->activeSelf());
  EXPECT_FALSE(f.pages[1]->activeSelf());
  f.pager->Next();
  EXPECT_TRUE(f.prev.activeSelf());
  EXPECT_TRUE(f.next.activeSelf());  // with two pages only the previous-button rule applies
  EXPECT_EQ(f.label->text, "Page1");
  f.pager->Next();
  EXPECT_EQ(f.pager->shownIndex(), 1);
  f.pager->Previous();
  EXPECT_FALSE(f.prev.activeSelf());
  EXPECT_TRUE(f.next.activeSelf());
}

// With three pages the next button is hidden on the last page and has to come back when the pager
// steps away from it.
TEST(Controls, ThreePagesButtonRules) {
  PagerFixture f(3);
  f.Begin();
  f.pager->Next();
  EXPECT_TRUE(f.prev.activeSelf());
  EXPECT_TRUE(f.next.activeSelf());
  f.pager->Next();
  EXPECT_FALSE(f.next.activeSelf());
  f.pager->Previous();
  EXPECT_TRUE(f.next.activeSelf());
  EXPECT_TRUE(f.pages[1]->activeSelf());
}

// A page lasts 8 s, counted from Begin. Page 0 still shows at 7.9 s, page 1 at 8.1 s and page 2 at
// 16.1 s. Counting the 30 s before Begin would turn the page at once.
TEST(Controls, AutoPlayCountsFromThePagersFirstFrame) {
  PagerFixture f(3, /*autoPlay=*/true);
  f.w.world.AdvanceGame(30);  // the scene arrives late: the pager must still start on page 0
  f.Begin();
  EXPECT_EQ(f.pager->shownIndex(), 0);
  f.w.world.AdvanceGame(7.9);
  EXPECT_EQ(f.pager->shownIndex(), 0);
  f.w.world.AdvanceGame(0.2);
  EXPECT_EQ(f.pager->shownIndex(), 1);
  f.w.world.AdvanceGame(8);
  EXPECT_EQ(f.pager->shownIndex(), 2);
  // Twenty seconds would be enough for two more turns, but auto-play stops at the last page and
  // does not start over.
  f.w.world.AdvanceGame(20);
  EXPECT_EQ(f.pager->shownIndex(), 2);
  // With no further page to turn to, the timer is not reset or held at 1, so its anchor runs past
  // the full mark.
  EXPECT_GT(f.pager->timer->anchorMax.y, 1.0f);
}

// The cutoff moves by 0.5 a second, so it is 0.5 after 1 s on the way up and 0.5 again after 3 s
// on the way down. The tolerances leave room for the frame that Begin runs and for frame rounding.
TEST(Controls, CutoffRunsBetweenZeroAndOneOnTheMaterials) {
  PagerFixture f(1);
  host::Material& m = f.w.NewMaterial("Dissolve");
  f.pager->materialsToAnimate.push_back(&m);
  f.Begin();
  f.w.world.AdvanceGame(1.0);
  EXPECT_NEAR(m.GetFloat("_Cutoff"), 0.5f, 0.02f);
  f.w.world.AdvanceGame(2.0);  // up to 1 at 2 s, back down to 0.5 at 3 s
  EXPECT_NEAR(m.GetFloat("_Cutoff"), 0.5f, 0.03f);
  EXPECT_NEAR(f.pager->cutoff(), m.GetFloat("_Cutoff"), 1e-6);
}
