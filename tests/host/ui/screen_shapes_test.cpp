// The shipped menus and screens at the phone and tablet shapes the game supports, with a
// safe-area inset: every button that is shown lies inside the safe area and no two of them
// overlap. A level list scrolled sideways is a strip: its tiles may run off it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/register_types.h"
#include "host/app/screen.h"
#include "host/core/game_object.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/ui/button.h"
#include "host/ui/canvas.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_system.h"
#include "support/world.h"

namespace {

// One screen to try: its size in pixels and the insets, in the same pixels, that the safe area
// leaves out. The name goes into the problem text, so a failure says which shape it came from.
struct Shape {
  const char* name;
  int width, height;
  host::ScreenInsets safe;
};

const Shape kShapes[] = {
    {"16:9", 1280, 720, {}},
    {"19.5:9 notch left", 2340, 1080, {90, 0, 0, 30}},
    {"20:9 notch both", 2400, 1080, {100, 0, 100, 40}},
    {"4:3 tablet", 2048, 1536, {0, 40, 0, 20}},
};

// Walks from the object itself up to the root and compares registered type names, passing over
// components without a type. Buttons found this way are exempt from both the safe-area and the
// overlap check.
bool InsideScroll(const host::GameObject& go) {
  for (const host::Transform* t = &go.transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (c->type() && c->type()->name == "SetScroll") return true;
  return false;
}

// True for the same object, an ancestor or a descendant. Two walks are needed because each one
// only goes upwards. Nested buttons may cover each other, so the overlap check skips them.
bool Related(const host::GameObject& a, const host::GameObject& b) {
  for (const host::Transform* t = &a.transform(); t; t = t->parent())
    if (t == &b.transform()) return true;
  for (const host::Transform* t = &b.transform(); t; t = t->parent())
    if (t == &a.transform()) return true;
  return false;
}

// Works on the screen size and insets set beforehand and returns one line per problem. Callers
// compare the result with an empty string, so a failing test prints all the problems at once.
std::string Check(const std::string& what) {
  float sx, sy, sw, sh;
  host::Screen::SafeArea(sx, sy, sw, sh);
  // Half a pixel of slack absorbs rounding in the layout, both at the safe area's edges and
  // between neighbours.
  const float eps = 0.5f;
  struct Shown {
    host::Button* button;
    host::Rect r;
  };
  std::vector<Shown> shown;
  for (host::Button* b : host::FindObjectsOfType<host::Button>()) {
    if (!b->isActiveAndEnabled() || InsideScroll(b->gameObject())) continue;
    auto* rt = b->gameObject().GetComponent<host::RectTransform>();
    if (!rt) continue;
    // Only buttons that are drawn count (a disabled canvas hides its part).
    bool hidden = false;
    // A disabled canvas leaves the button itself active and enabled, so the ancestors have to be
    // searched separately.
    for (const host::Transform* t = &b->transform(); t; t = t->parent())
      if (auto* c = t->gameObject().GetComponent<host::Canvas>(); c && !c->enabled()) hidden = true;
    if (hidden) continue;
    shown.push_back({b, rt->screenRect()});
  }
  std::string problems;
  // Without this, a screen that shows no buttons would pass, as the loops below would have nothing
  // to look at.
  if (shown.size() < 2) problems += what + ": fewer than two buttons shown\n";
  for (const Shown& s : shown) {
    const host::Rect& r = s.r;
    if (r.xMin() < sx - eps || r.yMin() < sy - eps || r.xMax() > sx + sw + eps || r.yMax() > sy + sh + eps)
      problems += what + ": " + s.button->transform().path() + " leaves the safe area\n";
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j) {
      const host::Rect &a = shown[i].r, &b = shown[j].r;
      if (Related(shown[i].button->gameObject(), shown[j].button->gameObject())) continue;
      // Rectangles must overlap by more than the slack on both axes. If a ends at x = 100 and b
      // starts there, 100 < 99.5 is false, so buttons that just touch are accepted.
      const bool overlap = a.xMin() < b.xMax() - eps && b.xMin() < a.xMax() - eps && a.yMin() < b.yMax() - eps &&
                           b.yMin() < a.yMax() - eps;
      if (overlap)
        problems += what + ": " + shown[i].button->transform().path() + " overlaps " +
                    shown[j].button->transform().path() + "\n";
    }
  return problems;
}

struct ShapesTest : ::testing::Test {
  // The asset root is set before the build list is reloaded, so that the list belongs to that
  // root.
  void SetUp() override {
    RegisterGameTypes();
    host::AssetDatabase::Get().SetRoot(host::AssetDatabase::DefaultRoot());
    host::SceneService::Get().ReloadBuildList();
  }
  // LoadScene only requests the switch; the steps carry it out. A failed ASSERT here leaves Load,
  // not the test that called it.
  void Load(const std::string& scene) {
    ASSERT_TRUE(host::SceneService::Get().LoadScene(scene)) << scene;
    world.Step(3);
    ASSERT_EQ(world.engine().activeScene()->name(), scene);
  }
  // No frame is stepped between shapes, so the rectangles must follow the new screen size at once.
  // The last shape stays set when this returns.
  std::string AllShapes(const std::string& what) {
    std::string problems;
    for (const Shape& s : kShapes) {
      host::Screen::SetResolution(s.width, s.height);
      host::Screen::SetSafeAreaInsets(s.safe);
      problems += Check(what + " at " + s.name);
    }
    return problems;
  }
  host::testing::World world;
};

TEST_F(ShapesTest, MenusKeepTheirButtonsOnScreenApartAndInsideTheSafeArea) {
  for (const char* scene : {"MainMenu", "CharacterSelection", "LevelSelection"}) {
    Load(scene);
    EXPECT_EQ(AllShapes(scene), "");
  }
}

TEST_F(ShapesTest, TheLevelAndItsCompleteScreenKeepTheirButtonsOnScreen) {
  Load("Gameplay_1");
  world.AdvanceGame(4.5);  // the opening cut scene
  EXPECT_EQ(AllShapes("Gameplay_1"), "");
  host::GameObject* player = host::GameObject::Find("P1");
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition({-12, 1, 39});  // the level's goal
  world.Step(3);
  world.AdvanceReal(6);  // the completion's interstitial
  host::GameObject* complete = host::GameObject::Find("GameComplete");
  // Checked first, because otherwise the level's own buttons could satisfy the shape check without
  // the completion screen.
  ASSERT_TRUE(complete && complete->activeInHierarchy());
  EXPECT_EQ(AllShapes("level complete"), "");
}

// The check itself: in portrait (not supported) with the width-or-height blend the canvases
// had before, the main menu's links collide.
TEST_F(ShapesTest, ABlendedScalerInPortraitIsWhatTheCheckCatches) {
  Load("MainMenu");
  host::Screen::SetResolution(720, 1280);
  // The baseline: portrait passes with the shipped mode, so the overlap below comes from the mode
  // change alone.
  EXPECT_EQ(Check("portrait, expanded"), "");
  for (host::Canvas* c : host::FindObjectsOfType<host::Canvas>())
    c->screenMatchMode = host::ScreenMatchMode::MatchWidthOrHeight;
  EXPECT_NE(Check("portrait, blended").find("overlaps"), std::string::npos);
}

TEST(CanvasScaler, ExpandKeepsTheReferenceSizeBothWaysInsideTheSafeArea) {
  host::testing::World world;
  auto* canvas = world.Create("Canvas").AddComponent<host::Canvas>();
  struct Case {
    int w, h;
    host::ScreenInsets safe;
    float scale, x, width, height;  // expected: pixels per unit, canvas x and size in units
  };
  // The scale is the smaller of safe width / 1280 and safe height / 720. With 90 pixels off both
  // sides of 2340 x 1080, 2160 / 1280 = 1.6875 and 1080 / 720 = 1.5, so 1.5 wins: x is 90 / 1.5 =
  // 60 and the width 2160 / 1.5 = 1440. In the last case 128 pixels remain, centred at 576, and
  // 576 / 0.1 = 5760.
  const Case cases[] = {
      {1280, 720, {}, 1.0f, 0, 1280, 720},
      {2340, 1080, {}, 1.5f, 0, 1560, 720},
      {2048, 1536, {}, 1.6f, 0, 1280, 960},
      {2340, 1080, {90, 0, 90, 0}, 1.5f, 60, 1440, 720},
      {2400, 1080, {0, 0, 0, 108}, 1.35f, 0, 2400 / 1.35f, 720},
      {1280, 720, {5000, 0, 5000, 0}, 0.1f, 5760, 1280, 7200},  // absurd insets keep a tenth
  };
  for (const Case& c : cases) {
    host::Screen::SetResolution(c.w, c.h);
    host::Screen::SetSafeAreaInsets(c.safe);
    const host::Rect r = canvas->canvasRect();
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(r.x, c.x, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(r.width, c.width, 0.01) << c.w << "x" << c.h;
    EXPECT_NEAR(r.height, c.height, 0.01) << c.w << "x" << c.h;
  }
  // A canvas that asks for the width-or-height blend still gets it.
  canvas->screenMatchMode = host::ScreenMatchMode::MatchWidthOrHeight;
  // Zero matches the width alone. That gives about 1.83 here, where expanding would give 1.5, so
  // the two modes cannot be confused.
  canvas->matchWidthOrHeight = 0;
  host::Screen::SetResolution(2340, 1080);
  host::Screen::SetSafeAreaInsets({});
  EXPECT_NEAR(canvas->scaleFactor(), 2340.0f / 1280.0f, 1e-4);
}

}  // namespace
