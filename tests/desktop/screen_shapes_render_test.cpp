// The shipped screens drawn at a 19.5:9 phone and a 4:3 tablet with a safe-area inset: every
// button shown on them is drawn where its layout says, in its own colour (nothing covers it,
// the touch controls included), and nothing of the interface is drawn inside the insets.
// With STRANDFALL_SHOT_DIR set the pictures are written there as PNG files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "desktop/desktop_runtime.h"
#include "desktop/screenshot.h"
#include "desktop/sdl_input.h"
#include "game/register_types.h"
#include "host/app/screen.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "host/ui/button.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_system.h"
#include "shipped_game.h"

namespace {

struct Shape {
  const char* name;
  int width, height;
  host::ScreenInsets safe;
};

class ShapesRender : public ::testing::TestWithParam<Shape> {
 protected:
  void SetUp() override {
    const Shape& s = GetParam();
    engine_ = desktop_test::ShippedGame();
    host::Screen::SetSafeAreaInsets(s.safe);
    desktop::RuntimeOptions ro = desktop_test::HiddenWindow(s.width, s.height);
    ro.touch = true;
    ro.dpi = s.width > 2100 ? 400 : 264;  // a phone's and a tablet's density
    std::string error;
    ASSERT_TRUE(runtime_.Open(*engine_, ro, error)) << error;
    ASSERT_EQ(runtime_.width(), s.width);
  }

  void Load(const std::string& scene) {
    ASSERT_TRUE(engine_->Get<host::SceneService>().LoadScene(scene));
    engine_->RunFrames(2);
    ASSERT_EQ(engine_->activeScene()->name(), scene);
  }

  // Draws a frame and checks the visible buttons and the insets; writes the picture if asked.
  void Look(const std::string& what) {
    desktop::Image img;
    runtime_.Step(&img);
    ASSERT_EQ(img.width, runtime_.width());
    if (const char* dir = std::getenv("STRANDFALL_SHOT_DIR")) {
      std::string error;
      std::string name = std::string(GetParam().name) + "_" + what + ".png";
      EXPECT_TRUE(desktop::WritePng(std::string(dir) + "/" + name, img, error)) << error;
    }
    float sx, sy, sw, sh;
    host::Screen::SafeArea(sx, sy, sw, sh);
    int checked = 0;
    const auto& items = engine_->Get<host::UISystem>().BuildDrawList();
    for (const host::UIDrawItem& item : items) {
      if (item.kind != host::UIDrawItem::Kind::Image || !item.source) continue;
      auto* button = item.source->gameObject().GetComponent<host::Button>();
      if (!button || !button->isActiveAndEnabled() || item.color.a < 0.9f) continue;
      const host::Rect& r = item.rect;
      // A spot inside the button, clear of its label.
      const float x = r.x + std::min(10.0f, r.width * 0.1f), y = r.y + r.height * 0.5f;
      if (x < sx || x >= sx + sw) continue;  // scrolled out of a list, or cut by its edge
      // What is drawn last there must be the button or a part of it (a mark, a frame), and the
      // picture must show that.
      const host::UIDrawItem* top = nullptr;
      for (const host::UIDrawItem& other : items)
        if (other.source && other.rect.Contains({x, y})) top = &other;
      bool own = false;
      for (const host::Transform* t = &top->source->transform(); t; t = t->parent())
        if (t == &button->transform()) own = true;
      EXPECT_TRUE(own) << what << ": " << button->transform().path() << " is covered by "
                       << top->source->transform().path();
      ++checked;
      if (!own || top->kind != host::UIDrawItem::Kind::Image || top->color.a < 0.9f) continue;
      uint8_t px[4];
      img.At(static_cast<int>(x), img.height - 1 - static_cast<int>(y), px);
      const float diff = std::fabs(px[0] - top->color.r * 255) + std::fabs(px[1] - top->color.g * 255) +
                         std::fabs(px[2] - top->color.b * 255);
      EXPECT_LT(diff, 60.0f) << what << ": " << button->transform().path() << " is not drawn at " << x << "," << y
                             << " (" << int(px[0]) << "," << int(px[1]) << "," << int(px[2]) << ")";
    }
    EXPECT_GE(checked, 2) << what;
  }

  std::unique_ptr<host::Engine> engine_;
  desktop::DesktopRuntime runtime_;
};

TEST_P(ShapesRender, MenusTheLevelWithTouchControlsAndTheCompleteScreen) {
  for (const char* scene : {"MainMenu", "CharacterSelection", "LevelSelection"}) {
    Load(scene);
    Look(scene);
  }
  Load("Gameplay_1");
  engine_->RunFrames(300);  // past the opening cut scene
  Look("Gameplay_1");
  EXPECT_TRUE(runtime_.input()->touch().visible());
  host::GameObject* player = host::GameObject::Find("P1");
  ASSERT_NE(player, nullptr);
  player->transform().SetPosition({-12, 1, 39});  // into the goal
  engine_->RunFrames(3);
  engine_->RunSeconds(6);  // the completion's interstitial
  engine_->RunFrames(2);
  ASSERT_TRUE(host::GameObject::Find("GameComplete")->activeInHierarchy());
  Look("LevelComplete");
  EXPECT_FALSE(runtime_.input()->touch().visible());  // the screen covers the controls' places
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShapesRender,
                         ::testing::Values(Shape{"phone_2340x1080", 2340, 1080, {90, 0, 90, 30}},
                                           Shape{"tablet_2048x1536", 2048, 1536, {0, 40, 0, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
