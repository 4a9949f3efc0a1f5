// `strandfall play`'s phone options: the safe-area inset as written on the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "desktop/desktop_play.h"
#include "shipped_game.h"

namespace {

TEST(DesktopPlay, SafeAreaOption) {
  struct Case {
    const char* text;
    bool ok;
    host::ScreenInsets insets;
  };
  // Insets are in left, top, right, bottom order. Spaces around a number are accepted, while a
  // missing, extra, empty, negative or non-numeric item is refused, as is 99999.
  const Case cases[] = {
      {"88,0,88,24", true, {88, 0, 88, 24}},
      {" 0, 40 ,0,20", true, {0, 40, 0, 20}},
      {"0,0,0,0", true, {}},
      {"88,0,88", false, {}},
      {"88,0,88,24,1", false, {}},
      {"-5,0,0,0", false, {}},
      {"a,b,c,d", false, {}},
      {"1,,2,3", false, {}},
      {"99999,0,0,0", false, {}},
      {"", false, {}},
  };
  for (const Case& c : cases) {
    // No row expects 7, so the sentinel exposes both kinds of mistake: "0,0,0,0" must really write
    // its zeros, and a refused text such as "88,0,88" must not leave its first numbers behind.
    host::ScreenInsets got{7, 7, 7, 7};
    EXPECT_EQ(desktop::ParseInsets(c.text, got), c.ok) << c.text;
    if (c.ok)
      EXPECT_EQ(got, c.insets) << c.text;
    else
      EXPECT_EQ(got, (host::ScreenInsets{7, 7, 7, 7})) << c.text;  // untouched
  }
}

TEST(DesktopPlay, ABadSafeAreaIsRefusedWithWhatToWrite) {
  int status = -1;
  const std::string out = desktop_test::RunCommand(
      std::string(STRANDFALL_BIN_DIR) + "/strandfall play --safe-area 10,20 --frames 1", status);
  EXPECT_EQ(status, 1) << out;
  // Other failures could also exit with 1, so the message ties the refusal to this option and the
  // quoted value.
  EXPECT_NE(out.find("--safe-area '10,20' is not L,T,R,B in pixels"), std::string::npos) << out;
}

TEST(DesktopPlay, ABadSizeOrScreenshotNameIsRefusedSayingWhatIsWrong) {
  const struct {
    const char* args;
    const char* says;
  } cases[] = {
      {"--size 0x0", "--size '0x0': width and height must be 1 to 16384 pixels"},
      {"--size 1280", "--size '1280' is not WIDTHxHEIGHT"},
      {"--screenshot shot.jpg", "--screenshot 'shot.jpg': screenshots are PNG files; name it .png"},
  };
  for (const auto& c : cases) {
    int status = -1;
    const std::string out = desktop_test::RunCommand(
        std::string(STRANDFALL_BIN_DIR) + "/strandfall play " + c.args + " --frames 1", status);
    // These checks don't stop the loop, so the arguments are printed to tell which row failed.
    EXPECT_EQ(status, 1) << c.args << "\n" << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << c.args << "\n" << out;
  }
  // The name is relative to the test's working directory, so a shot.jpg already lying there fails
  // this check too.
  EXPECT_FALSE(std::filesystem::exists("shot.jpg"));
}

}  // namespace
