// The F1 developer overlay as an inspector, and the debug drawing, on the desktop runtime.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "desktop/desktop_runtime.h"
#include "desktop/screenshot.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/devtools/debug_shapes.h"
#include "host/devtools/live_objects.h"
#include "host/devtools/scene_reloader.h"
#include "host/prefs/player_prefs.h"
#include "host/scene/scene_document.h"
#include "render_fixture.h"

namespace {

using desktop_test::kH;
using desktop_test::kW;

int Count(const desktop::Image& img, int x0, int y0, int x1, int y1, const std::function<bool(int, int, int)>& match) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t p[4];
      img.At(x, y, p);
      if (match(p[0], p[1], p[2])) ++n;
    }
  return n;
}

bool Red(int r, int g, int b) { return r > 120 && g < 50 && b < 50; }
// Dear ImGui's dark window background.
bool ToolsPanel(int r, int g, int b) { return r < 40 && g < 40 && b < 40 && std::abs(r - b) < 12; }

void PressF1(desktop::DesktopRuntime& runtime) {
  for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_F1;
    e.key.keysym.sym = SDLK_F1;
    e.key.windowID = SDL_GetWindowID(runtime.window().handle());
    SDL_PushEvent(&e);
  }
}

class DesktopInspector : public desktop_test::RenderFixtureTest {};

TEST_F(DesktopInspector, F1OpensItAndAnEditedFieldShowsInTheNextFrame) {
  const desktop::Image closed = Frames(2);
  ASSERT_FALSE(runtime_.overlay().visible());
  const int redBefore = Count(closed, 0, 0, kW, kH, Red);
  ASSERT_GT(redBefore, 500) << "the red cube is in view";

  PressF1(runtime_);
  const desktop::Image open = Frames(1);
  ASSERT_TRUE(runtime_.overlay().visible());
  // The scene window at the top left covers the sky there.
  EXPECT_GT(Count(open, 20, 60, 300, 400, ToolsPanel), Count(closed, 20, 60, 300, 400, ToolsPanel) + 20000);

  desktop::Inspector& inspector = runtime_.overlay().inspector();
  ASSERT_TRUE(inspector.Select(*engine_, "RedCube"));
  EXPECT_FALSE(inspector.Select(*engine_, "NoSuchThing"));
  ASSERT_TRUE(inspector.Select(*engine_, "RedCube"));
  std::string error;
  ASSERT_TRUE(inspector.SetField(*engine_, "Transform", "localPosition", "[-2, 40, 6]", error)) << error;
  const desktop::Image moved = Frames(1);
  EXPECT_LT(Count(moved, 0, 0, kW, kH, Red), redBefore / 20) << "the cube left the view in the next frame";

  // A wrong value is refused with what was wanted; the field keeps its value.
  EXPECT_FALSE(inspector.SetField(*engine_, "Transform", "localPosition", "[1, 2", error));
  EXPECT_FALSE(inspector.SetField(*engine_, "Transform", "localPosition", "high", error));
  EXPECT_NE(error.find("Vector3"), std::string::npos) << error;
  EXPECT_FALSE(inspector.SetField(*engine_, "Transform", "nosuch", "1", error));
  EXPECT_NE(error.find("no field 'nosuch'"), std::string::npos) << error;
  EXPECT_EQ(inspector.selected()->transform().localPosition(), host::Vector3(-2, 40, 6));

  // An enum by name, a colour, a reference by path.
  ASSERT_TRUE(inspector.Select(*engine_, "Hud/Score"));
  EXPECT_TRUE(inspector.SetField(*engine_, "Text", "alignment", "MiddleCenter", error)) << error;
  EXPECT_FALSE(inspector.SetField(*engine_, "Text", "alignment", "Sideways", error));
  EXPECT_TRUE(inspector.SetField(*engine_, "Text", "color", "[1, 0, 0, 1]", error)) << error;
  ASSERT_TRUE(inspector.Select(*engine_, "Hud/HideButton"));
  EXPECT_FALSE(inspector.SetField(*engine_, "Button", "targetGraphic", "Hud/NoSuchThing", error));
  EXPECT_NE(error.find("no object 'Hud/NoSuchThing'"), std::string::npos) << error;
  ASSERT_TRUE(inspector.Select(*engine_, "RedCube"));

  // Copy as YAML: the object as a scene file holds it, with the value just set.
  const std::string yaml = inspector.SelectedAsYaml();
  EXPECT_NE(yaml.find("- name: RedCube"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("transform: {position: [-2, 40, 6]"), std::string::npos) << yaml;
  EXPECT_NE(yaml.find("    - MeshRenderer:"), std::string::npos) << yaml;
  // Whatever is copied reads back as scene YAML without a complaint: texts, enums, colours,
  // references (as paths) and hooks.
  for (const char* path : {"RedCube", "Hud/Score", "Hud/HideButton", "Tablet", "Main Camera"}) {
    ASSERT_TRUE(inspector.Select(*engine_, path)) << path;
    const std::string copied = inspector.SelectedAsYaml();
    auto doc = host::SceneDocument::FromText("objects:\n" + copied, "copied.yaml", host::DocumentKind::Scene);
    EXPECT_TRUE(doc->readable && doc->errors.empty())
        << path << ":\n"
        << copied << (doc->errors.empty() ? "" : doc->errors[0].ToString());
  }
  ASSERT_TRUE(inspector.Select(*engine_, "Hud/HideButton"));
  EXPECT_NE(inspector.SelectedAsYaml().find("target: Hud/Score"), std::string::npos) << inspector.SelectedAsYaml();
  ASSERT_TRUE(inspector.Select(*engine_, "RedCube"));

  // Pause holds the game; Step runs exactly one frame.
  inspector.SetPaused(true);
  const uint64_t frame = engine_->clock().frameCount();
  Frames(3);
  EXPECT_EQ(engine_->clock().frameCount(), frame);
  inspector.StepOne();
  Frames(3);
  EXPECT_EQ(engine_->clock().frameCount(), frame + 1);
  inspector.SetPaused(false);
  Frames(1);
  EXPECT_EQ(engine_->clock().frameCount(), frame + 2);

  PressF1(runtime_);
  const desktop::Image closedAgain = Frames(1);
  EXPECT_FALSE(runtime_.overlay().visible());
  EXPECT_LT(Count(closedAgain, 20, 60, 300, 400, ToolsPanel), 2000);
}

TEST_F(DesktopInspector, ARejectedEditIsShownOverTheGameUntilAFixedFileIsApplied) {
  namespace fs = std::filesystem;
  const fs::path copy = fs::temp_directory_path() / ("strandfall-inspector-" + std::to_string(::getpid()));
  fs::remove_all(copy);
  fs::copy(desktop_test::kAssets, copy, fs::copy_options::recursive);
  engine_->Get<host::AssetDatabase>().SetRoot(copy.string());
  host::SceneReloader reloader(*engine_);
  runtime_.overlay().SetReloader(&reloader);
  const desktop::Image before = Frames(1);
  auto banner = [](int r, int g, int b) { return r > 70 && r < 140 && g < 60 && b < 65 && r > 2 * g; };
  EXPECT_LT(Count(before, 300, 0, 980, 120, banner), 100);
  fs::create_directories(copy / "materials");
  std::ofstream(copy / "materials" / "Broken.yaml") << "shader: Standard\ncolor: [1, 0, 0\n";
  reloader.Apply({"materials/Broken.yaml"});
  ASSERT_EQ(reloader.errors().size(), 1u);
  const desktop::Image shown = Frames(3);  // a new ImGui window sizes itself over its first frame
  EXPECT_GT(Count(shown, 300, 0, 980, 120, banner), 5000) << "the problem is shown with the panel closed";
  std::string error;
  desktop::WritePng(std::string(STRANDFALL_BIN_DIR) + "/../docs-shots/watch_error.png", shown, error);
  std::ofstream(copy / "materials" / "Broken.yaml", std::ios::trunc) << "shader: Standard\ncolor: [1, 0, 0, 1]\n";
  reloader.Apply({"materials/Broken.yaml"});
  EXPECT_TRUE(reloader.errors().empty());
  EXPECT_LT(Count(Frames(1), 300, 0, 980, 120, banner), 100);
  runtime_.overlay().SetReloader(nullptr);
  fs::remove_all(copy);
}

// A gameplay level of the game with its first guard: the inspector switches on the guard's
// debug drawing, the player walks up to it, and the cone, rays and hearing radius are drawn.
// Writes the pictures the designers' guide shows (inspector.png, debug_draw.png in the build).
TEST(DesktopDebugDraw, AGuardsSensorIsDrawnOnceItsSwitchesAreOn) {
  host::EngineOptions eo;
  eo.virtualClock = true;
  auto engine = std::make_unique<host::Engine>(eo);
  RegisterGameTypes();
  host::InstallServices(*engine, host::ServiceOptions{});
  desktop::DesktopRuntime runtime;
  desktop::RuntimeOptions ro;
  ro.window.width = kW;
  ro.window.height = kH;
  ro.window.vsync = false;
  ro.pauseOnFocusLoss = false;
  std::string error;
  ASSERT_TRUE(runtime.Open(*engine, ro, error)) << error;
  host::PlayerPrefs::SetInt("LevelUnlocked", 0);
  ASSERT_TRUE(engine->Get<host::SceneService>().LoadScene("Gameplay_1"));
  auto frames = [&](int n) {
    desktop::Image img;
    for (int i = 0; i < n; ++i) runtime.Step(i == n - 1 ? &img : nullptr);
    return img;
  };
  frames(2);
  engine->RunFrames(260);  // the opening cut scene (4 s) hands over to the player
  runtime.overlay().SetDebugLayers(host::kDebugSight | host::kDebugHearing);
  desktop::Inspector& inspector = runtime.overlay().inspector();
  ASSERT_TRUE(inspector.Select(*engine, "Levels/Level0/Enemy0"));
  frames(2);
  // With its switches off, nothing is drawn for this guard (the level's only one).
  for (const char* f : {"drawVisionCone", "drawRays", "drawHearingRadius", "drawOverlapSphere"})
    ASSERT_TRUE(inspector.SetField(*engine, "AIData", f, "false", error)) << f << ": " << error;
  frames(1);
  EXPECT_EQ(runtime.overlay().debugDraw().shapes().lines().size(), 0u);
  for (const char* f : {"drawVisionCone", "drawRays", "drawHearingRadius", "drawOverlapSphere"})
    ASSERT_TRUE(inspector.SetField(*engine, "AIData", f, "true", error)) << f << ": " << error;
  // The player walks to a few units in front of the guard.
  host::GameObject* guard = inspector.selected();
  host::GameObject* player = host::FindLiveObject(*engine, "P1");
  ASSERT_NE(player, nullptr);
  ASSERT_TRUE(player->activeInHierarchy());
  const host::Vector3 at = guard->transform().position();
  player->transform().SetPosition({at.x + 3, 1, at.z - 9});
  PressF1(runtime);
  const desktop::Image shot = frames(20);
  const host::DebugShapes& shapes = runtime.overlay().debugDraw().shapes();
  EXPECT_GT(shapes.lines().size(), 60u);
  EXPECT_GT(shapes.clearRays() + shapes.blockedRays(), 0);
  // The cone's yellow is on the screen.
  EXPECT_GT(Count(shot, 0, 0, kW, kH, [](int r, int g, int b) { return r > 230 && g > 190 && g < 235 && b < 90; }), 50);
  const std::string dir = std::string(STRANDFALL_BIN_DIR) + "/../docs-shots";
  std::filesystem::create_directories(dir);
  EXPECT_TRUE(desktop::WritePng(dir + "/inspector.png", shot, error)) << error;
  PressF1(runtime);
  runtime.overlay().SetDebugLayers(host::kDebugSight | host::kDebugHearing | host::kDebugNav | host::kDebugColliders);
  EXPECT_TRUE(desktop::WritePng(dir + "/debug_draw.png", frames(2), error)) << error;
}

}  // namespace
