// `strandfall play`'s phone options: the safe-area inset as written on the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "desktop/desktop_play.h"

namespace {

TEST(DesktopPlay, SafeAreaOption) {
  struct Case {
    const char* text;
    bool ok;
    host::ScreenInsets insets;
  };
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
    host::ScreenInsets got{7, 7, 7, 7};
    EXPECT_EQ(desktop::ParseInsets(c.text, got), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(got, c.insets) << c.text;
    else EXPECT_EQ(got, (host::ScreenInsets{7, 7, 7, 7})) << c.text;  // untouched
  }
}

TEST(DesktopPlay, ABadSafeAreaIsRefusedWithWhatToWrite) {
  const std::string cmd = std::string(STRANDFALL_BIN_DIR) + "/strandfall play --safe-area 10,20 --frames 1 2>&1";
  std::string out;
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
  const int raw = ::pclose(p);
  EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, 1) << out;
  EXPECT_NE(out.find("--safe-area '10,20' is not L,T,R,B in pixels"), std::string::npos) << out;
}

}  // namespace
