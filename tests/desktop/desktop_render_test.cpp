// Rendering tests of the desktop runtime on Mesa under Xvfb: the fixture scene
// (tests/desktop/fixtures/assets/scenes/RenderFixture.yaml) drawn at 1280 x 720 and checked on
// pixel regions where its objects stand.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

#include "desktop/desktop_play.h"
#include "desktop/desktop_runtime.h"
#include "desktop/font.h"
#include "desktop/mesh_library.h"
#include "game/register_types.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/render/camera.h"
#include "host/render/render_settings.h"
#include "host/render/texture.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "host/ui/image.h"
#include "render_fixture.h"
#include "shipped_game.h"

namespace {

using desktop_test::kAssets;
using desktop_test::kH;
using desktop_test::kW;

struct Rgb {
  int r, g, b;
};

// The fixture camera: at (0, 1, 0) looking along +Z, 60 degrees vertical, 16:9.
void Project(float x, float y, float z, int& px, int& py) {
  const float t = std::tan(30.0f * 3.14159265f / 180.0f);
  px = static_cast<int>(kW / 2 + (x / z) / (t * kW / kH) * (kW / 2));
  py = static_cast<int>(kH / 2 - ((y - 1) / z) / t * (kH / 2));
}

class DesktopRender : public desktop_test::RenderFixtureTest {
 protected:
  static Rgb At(const desktop::Image& img, int x, int y) {
    uint8_t p[4];
    img.At(x, y, p);
    return {p[0], p[1], p[2]};
  }
  // Mean colour of a square around a pixel (smooths edges and filtering).
  static Rgb Mean(const desktop::Image& img, int x, int y, int half = 3) {
    long r = 0, g = 0, b = 0, n = 0;
    for (int dy = -half; dy <= half; ++dy)
      for (int dx = -half; dx <= half; ++dx) {
        const Rgb c = At(img, x + dx, y + dy);
        r += c.r, g += c.g, b += c.b, ++n;
      }
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
  }
  static void ExpectNear(const Rgb& got, const Rgb& want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
  }
  static int CountWhite(const desktop::Image& img, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const Rgb c = At(img, x, y);
        if (c.r > 230 && c.g > 230 && c.b > 230) ++n;
      }
    return n;
  }
  host::GameObject* Find(const std::string& path) {
    for (auto& go : engine_->activeScene()->objects())
      if (go->name() == path) return go.get();
    return nullptr;
  }
};

TEST_F(DesktopRender, SkyRedCubeLampAndTablet) {
  const desktop::Image img = Frames(3);
  ASSERT_EQ(img.width, kW);

  // Sky: the day gradient at the height the pixel looks at (46% up: near its middle stop).
  ExpectNear(Mean(img, 640, 40), {145, 186, 228}, 14, "sky colour");
  ExpectNear(Mean(img, 1100, 150), Mean(img, 200, 150), 6, "the sky is level across the screen");

  // Red cube at (-2, 1, 6): front face lit by the sun (ambient 0.1 + cos 50 degrees).
  int x, y;
  Project(-2, 1, 5.5f, x, y);
  const Rgb front = Mean(img, x, y);
  ExpectNear(front, {170, 9, 9}, 16, "lit red cube front");
  // Its right side faces away from the sun's horizontal direction: only ambient and a little.
  Project(-1.5f, 1, 6, x, y);
  const Rgb side = Mean(img, x + 8, y, 2);
  EXPECT_GT(front.r, side.r + 60) << "the lit face is brighter than the side";

  // Lamp: black albedo, yellow emission.
  Project(0, 2.2f, 8, x, y);
  ExpectNear(Mean(img, x, y), {255, 204, 0}, 10, "emissive lamp");

  // Tablet quad shows its camera's picture: the camera clears to magenta.
  Project(-2.2f, -0.2f, 5, x, y);
  ExpectNear(Mean(img, x, y), {255, 0, 255}, 6, "tablet shows the render texture");
  auto* tablet = engine_->Get<host::AssetDatabase>().Find<host::RenderTexture>("FixtureTablet");
  ASSERT_NE(tablet, nullptr);
  EXPECT_EQ(tablet->renderedFrame, engine_->clock().frameCount());
}

TEST_F(DesktopRender, FogThickensWithDistance) {
  const desktop::Image img = Frames(2);
  // Unlit green cubes at 10, 30 and 50 units; linear fog (grey) from 12 to 60 units.
  const float cubes[3][3] = {{1.5f, 1, 9.4f}, {9, 1, 28.2f}, {22.5f, 1, 47}};
  int contrast[3];
  for (int i = 0; i < 3; ++i) {
    int x, y;
    Project(cubes[i][0], cubes[i][1], cubes[i][2], x, y);
    const Rgb c = Mean(img, x, y, 2);
    contrast[i] = c.g - c.r;  // green against the grey fog
  }
  EXPECT_GT(contrast[0], 240) << "the near cube is before the fog starts";
  EXPECT_GT(contrast[0], contrast[1] + 40);
  EXPECT_GT(contrast[1], contrast[2] + 40);
  EXPECT_LT(contrast[2], 70) << "the far cube is mostly fog";
  EXPECT_GT(contrast[2], 10) << "but not gone: the fog ends at 60 units";

  // Fog off: the far cube is fully green again.
  auto* settings = Find("RenderSettings");
  ASSERT_NE(settings, nullptr);
  host::RenderSettings::SetFog(false);
  const desktop::Image clear = Frames(1);
  int x, y;
  Project(cubes[2][0], cubes[2][1], cubes[2][2], x, y);
  const Rgb c = Mean(clear, x, y, 2);
  EXPECT_GT(c.g - c.r, 240);
}

TEST_F(DesktopRender, TextAndFilledBar) {
  desktop::Image img = Frames(2);
  // "SCORE 42": white glyphs in its top-left rectangle, nothing white beside it.
  EXPECT_GT(CountWhite(img, 20, 20, 220, 70), 300);
  EXPECT_EQ(CountWhite(img, 320, 20, 520, 70), 0);
  // Bar: 600 wide centred, 30 above the bottom; half filled from the left.
  ExpectNear(Mean(img, 400, 675), {0, 230, 51}, 6, "filled part");
  ExpectNear(Mean(img, 900, 675), {25, 25, 25}, 6, "empty part");
  ExpectNear(Mean(img, 700, 675), {25, 25, 25}, 6, "beyond half");

  auto* fill = Find("BarFill");
  ASSERT_NE(fill, nullptr);
  fill->GetComponent<host::Image>()->fillAmount = 0.8f;
  img = Frames(1);
  ExpectNear(Mean(img, 700, 675), {0, 230, 51}, 6, "fill follows fillAmount");
  ExpectNear(Mean(img, 900, 675), {25, 25, 25}, 6, "still short of the end");
}

TEST_F(DesktopRender, MouseClickReachesButtonThroughHitTesting) {
  Frames(2);
  auto* score = Find("Score");
  ASSERT_NE(score, nullptr);
  // SDL counts from the top: the button sits 20..80 px above the bottom, 20 px from the right.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = 1180;
    e.button.y = kH - 50;
    e.button.windowID = SDL_GetWindowID(runtime_.window().handle());
    SDL_PushEvent(&e);
    Frames(1);
  }
  Frames(1);
  EXPECT_FALSE(score->activeSelf()) << "the click went to the Hide button";
  const desktop::Image img = Frames(1);
  EXPECT_EQ(CountWhite(img, 20, 20, 220, 70), 0) << "the hidden label is no longer drawn";
}

TEST_F(DesktopRender, ClickAboveTheButtonReachesNothing) {
  Frames(2);
  // The same x, but y counted the wrong way round would hit the button: it must not.
  for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 1180;
    e.button.y = 50;
    SDL_PushEvent(&e);
    Frames(1);
  }
  Frames(1);
  EXPECT_TRUE(Find("Score")->activeSelf());
}

TEST_F(DesktopRender, KeysReachTheNamedAxes) {
  for (Uint32 type : {SDL_KEYDOWN}) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = SDL_SCANCODE_D;
    e.key.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  }
  Frames(10);
  EXPECT_GT(host::Input::GetAxisRaw("Horizontal"), 0.5f);
  EXPECT_TRUE(host::Input::GetKey(host::KeyCode::D));
  SDL_Event up{};
  up.type = SDL_KEYUP;
  up.key.keysym.scancode = SDL_SCANCODE_D;
  SDL_PushEvent(&up);
  Frames(2);
  EXPECT_FALSE(host::Input::GetKey(host::KeyCode::D));
  // Paused, every key goes up and game time holds while frames go on; it resumes after.
  runtime_.SetPaused(true);
  const double gameTime = engine_->clock().time();
  Frames(3);
  EXPECT_EQ(engine_->clock().time(), gameTime);
  runtime_.SetPaused(false);
  Frames(1);
  EXPECT_GT(engine_->clock().time(), gameTime);
}

TEST(DesktopMeshes, PrimitivesHaveOutwardNormalsAndEngineSizes) {
  struct Case {
    const char* mesh;
    float extentX, extentY;  // half sizes
  };
  std::vector<Case> cases = {Case{"Cube", 0.5f, 0.5f},       Case{"Sphere", 0.5f, 0.5f}, Case{"Capsule", 0.5f, 1.0f},
                             Case{"Cylinder", 0.5f, 1.0f},   Case{"Plane", 5.0f, 0.0f},  Case{"Quad", 0.5f, 0.5f},
                             Case{"RoundedBox", 0.5f, 0.5f}, Case{"Limb", 0.5f, 0.5f},   Case{"Ball", 0.5f, 0.5f}};
  // Every round shape's coarser versions: the same extents (checked below) for at most half the
  // triangles of the version before.
  std::vector<std::string> names;
  for (const char* shape : desktop::MeshLibrary::kRoundShapes)
    for (const char* suffix : {".low", ".tiny"}) names.push_back(std::string(shape) + suffix);
  for (const std::string& name : names) {
    const Case& full = *std::find_if(cases.begin(), cases.end(),
                                     [&](const Case& c) { return name.starts_with(std::string(c.mesh) + "."); });
    cases.push_back({name.c_str(), full.extentX, full.extentY});
  }
  for (const Case& c : cases) {
    const desktop::MeshData m = desktop::MeshLibrary::Build(c.mesh);
    ASSERT_FALSE(m.indices.empty()) << c.mesh;
    const std::string name = c.mesh;
    if (const size_t dot = name.find('.'); dot != std::string::npos) {
      const std::string before = name.ends_with(".tiny") ? name.substr(0, dot) + ".low" : name.substr(0, dot);
      EXPECT_LE(m.indices.size() * 2, desktop::MeshLibrary::Build(before).indices.size()) << c.mesh;
    }
    float maxX = 0, maxY = 0;
    for (const auto& v : m.vertices) {
      maxX = std::max(maxX, std::fabs(v.position[0]));
      maxY = std::max(maxY, std::fabs(v.position[1]));
      const float len = std::sqrt(v.normal[0] * v.normal[0] + v.normal[1] * v.normal[1] + v.normal[2] * v.normal[2]);
      EXPECT_NEAR(len, 1.0f, 1e-3f) << c.mesh;
      // Closed shapes: normals point away from the centre.
      if (std::string(c.mesh) != "Plane" && std::string(c.mesh) != "Quad") {
        EXPECT_GE(v.position[0] * v.normal[0] + v.position[1] * v.normal[1] + v.position[2] * v.normal[2], -1e-4f)
            << c.mesh;
      }
    }
    EXPECT_NEAR(maxX, c.extentX, 1e-3f) << c.mesh;
    EXPECT_NEAR(maxY, c.extentY, 1e-3f) << c.mesh;
    for (unsigned i : m.indices) ASSERT_LT(i, m.vertices.size()) << c.mesh;
    // Back faces are culled: every triangle of a closed shape must wind the same way seen from
    // outside (the renderer draws that way round as the front), or holes show.
    if (desktop::MeshLibrary::TwoSided(c.mesh)) continue;
    int outward = 0, inward = 0;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
      const auto& a = m.vertices[m.indices[t]].position;
      const auto& b = m.vertices[m.indices[t + 1]].position;
      const auto& d = m.vertices[m.indices[t + 2]].position;
      const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
      const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      const float area = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (area < 1e-7f) continue;  // the collapsed rows at a sphere's poles
      const float* vn = m.vertices[m.indices[t]].normal;
      (n[0] * vn[0] + n[1] * vn[1] + n[2] * vn[2] > 0 ? outward : inward) += 1;
    }
    // Clockwise seen from outside: the engine's view mirrors Z, which makes that GL's front.
    EXPECT_EQ(outward, 0) << c.mesh << ": " << outward << " of " << outward + inward << " triangles wind the other way";
    EXPECT_GT(inward, 0) << c.mesh;
  }
}

TEST(DesktopPlay, SizeOption) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  for (const Case& c : {Case{"1280x720", true, 1280, 720}, Case{"800X600", true, 800, 600}, Case{"0x720", false, 0, 0},
                        Case{"1280x", false, 0, 0}, Case{"x720", false, 0, 0}, Case{"12a0x720", false, 0, 0},
                        Case{"99999999999x1", false, 0, 0}, Case{"-5x10", false, 0, 0}, Case{"", false, 0, 0}}) {
    int w = 0, h = 0;
    EXPECT_EQ(desktop::ParseSize(c.text, w, h), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    }
  }
}

TEST(DesktopPlay, TextLayoutWrapsAndDecodes) {
  std::string searched;
  const std::string path = desktop::FindFontFile("DejaVuSans", &searched);
  ASSERT_FALSE(path.empty()) << searched;
  EXPECT_TRUE(desktop::FindFontFile("../../etc/passwd").find("DejaVuSans.ttf") != std::string::npos)
      << "a face name is never a path";
  desktop::Font font;
  std::string error;
  ASSERT_TRUE(font.Load(path, error)) << error;
  const auto lines = font.Layout("one two three four", 20, font.Width("three four", 20) + 1);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "one two");
  EXPECT_EQ(lines[1], "three four");
  EXPECT_EQ(font.Layout("a\nb", 20, 0).size(), 2u);
  // Broken UTF-8 shows as '?', never reads past the end.
  EXPECT_EQ(desktop::Font::Decode("A\xC3"), (std::vector<unsigned>{'A', '?'}));
  EXPECT_EQ(desktop::Font::Decode("\xC3\xA9"), (std::vector<unsigned>{0xE9}));
}

using desktop_test::RunCommand;

TEST(DesktopCommand, ScreenshotWritesAPngOfTheScene) {
  // A folder of this process's own: other test runs on the machine use the same temporary space.
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("strandfall-desktop-test-" + std::to_string(::getpid()))).string();
  std::filesystem::create_directories(dir);
  const std::string png = dir + "/shot.png";
  std::filesystem::remove(png);
  int status = -1;
  const std::string out = RunCommand(std::string(STRANDFALL_BIN_DIR) + "/strandfall play --assets " + kAssets +
                                         " --data-dir " + dir + " --size 640x360 --screenshot " + png + " --frames 2",
                                     status);
  ASSERT_EQ(status, 0) << out;
  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 360);
  // The sky at the top centre is the fixture's day blue.
  const unsigned char* top = px + (20 * w + 320) * 3;
  EXPECT_GT(top[2], top[0] + 50);
  stbi_image_free(px);
  std::filesystem::remove_all(dir);
}

TEST(DesktopCommand, NoDisplaySaysWhatToDoInstead) {
  int status = -1;
  const std::string out = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                         std::string(STRANDFALL_BIN_DIR) + "/strandfall play --assets " + kAssets,
                                     status);
  EXPECT_EQ(status, 2) << out;
  EXPECT_NE(out.find("no display"), std::string::npos) << out;
  EXPECT_NE(out.find("strandfall sim"), std::string::npos) << out;
  EXPECT_NE(out.find("xvfb-run"), std::string::npos) << out;
}

}  // namespace
