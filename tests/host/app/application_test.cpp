// Opening links safely, quitting, the screen.
#include "host/app/application.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>

#include "host/app/application_service.h"
#include "host/app/screen.h"
#include "host/app/url_opener.h"
#include "support/world.h"

namespace fs = std::filesystem;
using host::Application;
using host::UrlOpener;

namespace {

TEST(UrlOpener, AcceptsHttpAndHttpsAndEncodesTheRest) {
  struct Case {
    const char* address;
    const char* url;
  };
  // The rows show the rules: the scheme matches in either case and is kept as typed, outer
  // whitespace is dropped, and unsuitable bytes become percent escapes. In "%41%zz%" the first
  // escape is valid and stays, while the other two percent signs lack hex digits and become %25.
  // An accented letter yields one escape for each of its UTF-8 bytes.
  const Case cases[] = {
      {"https://play.example.com/store?id=com.strandfall.game&hl=en#top",
       "https://play.example.com/store?id=com.strandfall.game&hl=en#top"},
      {"HTTP://Example.com", "HTTP://Example.com"},
      {"  https://example.com/privacy \n", "https://example.com/privacy"},
      {"https://example.com/a b", "https://example.com/a%20b"},
      {"https://example.com/`reboot`|nc<in>out\"x\\y^{z}",
       "https://example.com/%60reboot%60%7Cnc%3Cin%3Eout%22x%5Cy%5E%7Bz%7D"},
      {"https://example.com/\x1b]0;x\x07\ny", "https://example.com/%1B]0;x%07%0Ay"},
      {"https://example.com/%41%zz%", "https://example.com/%41%25zz%25"},
      {"https://example.com/caf\xc3\xa9", "https://example.com/caf%C3%A9"},
  };
  for (const Case& c : cases) {
    std::string url, error;
    ASSERT_TRUE(UrlOpener::Prepare(c.address, url, error)) << c.address << ": " << error;
    EXPECT_EQ(url, c.url);
  }
}

// Besides foreign schemes, the list holds web addresses with an empty host or without the two
// slashes, and text where the scheme is not at the start. A refusal must also give a reason in
// error.
TEST(UrlOpener, RefusesEverythingElse) {
  const char* refused[] = {"file:///etc/passwd",     "javascript:alert(document.cookie)",
                           "JavaScript:alert(1)",    "data:text/html,<script>",
                           "ftp://example.com",      "https://",
                           "http:///etc/passwd",     "https:example.com",
                           "www.example.com",        "",
                           "-e https://example.com", "; rm -rf ~"};
  for (const char* address : refused) {
    std::string url = "untouched", error;
    EXPECT_FALSE(UrlOpener::Prepare(address, url, error)) << address;
    EXPECT_FALSE(error.empty()) << address;
  }
}

TEST(UrlOpener, SpawnPassesArgumentsWithoutAShell) {
  // mkdtemp overwrites the X characters in place, so it needs a writable buffer, and dir may be
  // copied only after the call.
  std::string pattern = (fs::temp_directory_path() / "strandfall-spawn-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::string dir = pattern;
  // Through a shell these would split at ';' and run $(...); without one they are file names.
  std::string error;
  // Spawn returns the child's process id without waiting for it, so the caller has to collect the
  // child.
  pid_t pid = UrlOpener::Spawn({"touch", dir + "/a;b", dir + "/$(echo c)"}, error);
  ASSERT_GT(pid, 0) << error;
  int status = 0;
  // Waiting comes before the file checks, because touch may not have created anything until it has
  // exited.
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(fs::exists(dir + "/a;b"));
  EXPECT_TRUE(fs::exists(dir + "/$(echo c)"));
  EXPECT_FALSE(fs::exists(dir + "/a"));
  EXPECT_FALSE(fs::exists(dir + "/c"));

  // A program that cannot be started is reported by the call itself, as a negative id with its
  // name in error, and leaves no child to wait for.
  EXPECT_LT(UrlOpener::Spawn({"strandfall-no-such-program"}, error), 0);
  EXPECT_NE(error.find("strandfall-no-such-program"), std::string::npos);
  fs::remove_all(dir);
}

class OpenUrl : public ::testing::Test {
 public:
  host::testing::World world;
  host::ApplicationService& app = host::ApplicationService::Get();
  std::vector<std::string> launched;
  void Launcher(bool result) {
    // The lambda holds this and appends to launched, so it may only be called while the fixture
    // lives.
    app.SetLauncher([this, result](const std::string& url, std::string& error) {
      launched.push_back(url);
      if (!result) error = "no browser";
      return result;
    });
  }
};

// A launcher is installed precisely to show that it is not called. The call still returns true,
// and the log carries the encoded address.
TEST_F(OpenUrl, HeadlessOnlyLogs) {
  Launcher(true);
  ASSERT_TRUE(app.headless());
  EXPECT_TRUE(Application::OpenURL("https://example.com/a b"));
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Info, "OpenURL: https://example.com/a%20b"));
  EXPECT_TRUE(launched.empty());
}

TEST_F(OpenUrl, DesktopHandsThePreparedAddressToTheOpener) {
  Launcher(true);
  app.SetHeadless(false);
  EXPECT_TRUE(Application::OpenURL("https://example.com/?q=`id`"));
  EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/?q=%60id%60"});

  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("javascript:alert(1)\nOpenURL: https://fake"));
  EXPECT_EQ(launched.size(), 1u) << "refused addresses never reach the opener";
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "OpenURL: refused \"file:///etc/passwd\""));
  EXPECT_FALSE(world.log().Contains("\nOpenURL")) << "a refused address cannot forge log lines";

  // Replaces the first launcher. The address itself is acceptable here, so the false result comes
  // from the opener, whose error text must reach the log.
  Launcher(false);
  EXPECT_FALSE(Application::OpenURL("https://example.com"));
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "no browser"));
}

TEST(ApplicationState, QuitScreenAndPlatform) {
  host::testing::World world;
  EXPECT_FALSE(Application::quitRequested());
  // Quit only records the request; the process goes on, which is why the checks after it can run.
  Application::Quit();
  EXPECT_TRUE(Application::quitRequested());
  EXPECT_TRUE(world.log().Contains("Application.Quit"));

  EXPECT_EQ(host::Screen::width(), 1280);
  EXPECT_EQ(host::Screen::height(), 720);
  host::Screen::SetResolution(1920, 1080);
  // A zero side rejects the whole call: the valid height of 600 is not taken either, and the size
  // stays at 1920 x 1080.
  host::Screen::SetResolution(0, 600);
  EXPECT_EQ(host::Screen::width(), 1920);
  EXPECT_EQ(host::Screen::height(), 1080);
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "0 x 600"));

  EXPECT_EQ(host::Screen::sleepTimeout(), host::SleepTimeout::SystemSetting);
  host::Screen::SetSleepTimeout(host::SleepTimeout::NeverSleep);
  EXPECT_EQ(host::Screen::sleepTimeout(), -1);

  EXPECT_EQ(Application::platform(), host::RuntimePlatform::LinuxPlayer);
  Application::SetPlatformForTesting(host::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(Application::platform(), host::RuntimePlatform::IPhonePlayer);
  EXPECT_EQ(Application::identifier(), "com.strandfall.game");
}

}  // namespace
