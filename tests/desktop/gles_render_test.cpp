// The renderer on an OpenGL ES 3.0 context (the phones' API), forced with `play --gles` and
// run on Mesa: the render fixture comes out as it does on desktop OpenGL 3.3.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "shipped_game.h"

namespace {

const std::string kAssets = std::string(STRANDFALL_TEST_DIR) + "/desktop/fixtures/assets";

struct Shot {
  int status = -1;
  std::string log;
  int w = 0, h = 0;
  unsigned char* px = nullptr;
  ~Shot() {
    if (px) stbi_image_free(px);
  }
  int At(int x, int y, int c) const { return px[(y * w + x) * 3 + c]; }
};

void Take(const std::string& flags, const std::string& png, Shot& shot) {
  const std::string dir = std::filesystem::path(png).parent_path().string();
  shot.log =
      desktop_test::RunCommand(std::string(STRANDFALL_BIN_DIR) + "/strandfall play " + flags + " --assets " + kAssets +
                                   " --data-dir " + dir + " --size 1280x720 --screenshot " + png + " --frames 3",
                               shot.status);
  int channels = 0;
  shot.px = stbi_load(png.c_str(), &shot.w, &shot.h, &channels, 3);
}

TEST(DesktopGles, TheFixtureDrawsOnOpenGlEsAsOnOpenGl) {
  const auto dir = std::filesystem::temp_directory_path() / ("strandfall-gles-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Shot es, gl;
  Take("--gles", (dir / "es.png").string(), es);
  Take("", (dir / "gl.png").string(), gl);
  ASSERT_EQ(es.status, 0) << es.log;
  ASSERT_EQ(gl.status, 0) << gl.log;
  EXPECT_NE(es.log.find("desktop: OpenGL OpenGL ES 3"), std::string::npos) << es.log;
  EXPECT_EQ(gl.log.find("OpenGL ES"), std::string::npos) << gl.log;
  ASSERT_TRUE(es.px && gl.px);
  ASSERT_EQ(es.w, 1280);
  ASSERT_EQ(es.h, 720);

  // The same picture: every pixel within a few levels (rounding of the two shader dialects).
  long sum = 0, off = 0;
  for (int y = 0; y < es.h; ++y)
    for (int x = 0; x < es.w; ++x)
      for (int c = 0; c < 3; ++c) {
        const int d = std::abs(es.At(x, y, c) - gl.At(x, y, c));
        sum += d;
        if (d > 24) ++off;
      }
  const double mean = static_cast<double>(sum) / (es.w * es.h * 3.0);
  EXPECT_LT(mean, 1.0);
  EXPECT_LT(off, es.w * es.h / 200) << "pixels far apart";
  // And it is the fixture: the yellow emissive lamp in the middle, the magenta tablet.
  EXPECT_GT(es.At(640, 266, 0), 230);
  EXPECT_GT(es.At(640, 266, 1), 180);
  EXPECT_LT(es.At(640, 266, 2), 40);
  EXPECT_GT(es.At(365, 500, 0), 230);
  EXPECT_LT(es.At(365, 500, 1), 30);
  EXPECT_GT(es.At(365, 500, 2), 230);
  std::printf("GLES against GL: mean difference %.3f levels, %ld channels off by more than 24\n", mean, off);
  std::filesystem::remove_all(dir);
}

}  // namespace
