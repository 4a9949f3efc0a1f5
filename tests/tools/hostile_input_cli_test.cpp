// The command line on hostile input and unusable data folders: clear errors, non-zero exits,
// no hang and no silent loss.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/cli_run.h"

namespace fs = std::filesystem;

namespace {

using strandfall_test::CliRun;
using strandfall_test::Source;

// `asUser`: as an unprivileged user when the tests run as root, so permissions count.
CliRun Strandfall(const std::string& args, bool asUser = false) {
  // Root passes permission checks whatever the mode bits say, so the command drops to id 65534
  // first. The time limit comes last in the prefix and so runs as that user too; a hang ends after
  // 60 seconds with status 124 instead of stalling the tests.
  const char* user = asUser && ::getuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  return strandfall_test::Strandfall(args, std::string(user) + "timeout 60 ");
}

// Gives each test a scratch folder that another user can enter, and removes it even when the test
// has locked parts of it.
class HostileCli : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "strandfall-cli-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // mkdtemp has filled in the X's in place, so the pattern is now the folder's name. It makes
    // the folder with mode 0700, and the mode set next lets the unprivileged user in.
    dir = pattern;
    ::chmod(dir.c_str(), 0755);
  }
  void TearDown() override {
    std::error_code ec;
    // Tests take rights away from folders, which would stop the removal below. Each entry gets its
    // owner's rights back before the iterator steps into it.
    for (auto& e : fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, ec))
      fs::permissions(e.path(), fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  std::string dir;
};

TEST_F(HostileCli, ValidateRefusesPipesAndDevicesAndGoesOnPastAnUnreadableFolder) {
  std::string fifo = dir + "/pipe.yaml";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  // Opening a pipe without a writer blocks and /dev/zero has no end, so both must be refused
  // before any reading.
  CliRun r = Strandfall("validate " + fifo + " /dev/zero");
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find(fifo + ": is a pipe, not a regular file"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("/dev/zero: is a device or special file"), std::string::npos) << r.out;

  fs::create_directories(dir + "/tree/locked");
  fs::create_directories(dir + "/tree/open");
  std::ofstream(dir + "/tree/open/Ok.yaml") << "objects:\n  - name: A\n";
  std::ofstream(dir + "/tree/open/Typo.yaml") << "objects:\n  - name: [A\n";
  ::chmod((dir + "/tree/locked").c_str(), 0);
  ::unlink(fifo.c_str());
  CliRun t = Strandfall("validate " + dir + "/tree", true);
  EXPECT_EQ(t.status, 1) << t.out;
  EXPECT_NE(t.out.find(dir + "/tree/locked: the folder cannot be read"), std::string::npos) << t.out;
  // A syntax error outside scenes/ is shown as it is, not as "not a scene".
  EXPECT_NE(t.out.find("Typo.yaml:3:1: YAML syntax error"), std::string::npos) << t.out;
  // The two errors are the locked folder and the broken file.
  EXPECT_NE(t.out.find("1 files, 2 errors"), std::string::npos) << t.out;
}

TEST_F(HostileCli, ValidateChecksSettingsFilesAndCollidersTheBakeLeavesOut) {
  CliRun r = Strandfall("validate --assets " + Source("fixtures/robust/assets"));
  EXPECT_EQ(r.status, 1) << r.out;
  // One run has to report all five, so a problem in one file must not end the checks of the
  // others.
  for (const char* want : {"settings/ads.yaml:2:18: 'fill' must be", "settings/links.yaml:2:1: YAML syntax error",
                           "settings/input.yaml:2:26: unknown key \"NoSuchKey\"",
                           "scenes/Ground.yaml:8:5: Sheet: BoxCollider: size [80, 1, 0] is zero",
                           "scenes/Ground.yaml:11:5: Faraway: BoxCollider: reaches [1e+07"})
    EXPECT_NE(r.out.find(want), std::string::npos) << want << "\n" << r.out;
  // The scene still plays: the floor bakes and the two boxes are left out.
  CliRun sim = Strandfall("sim Ground --frames 3 --assets " + Source("fixtures/robust/assets"));
  EXPECT_EQ(sim.status, 0) << sim.out;
  EXPECT_NE(sim.out.find("Sheet: BoxCollider"), std::string::npos) << sim.out;
}

TEST_F(HostileCli, AssetsFolderIsUsedForTheSettingsServicesReadAtStart) {
  CliRun sim = Strandfall("sim Ground --frames 1 --assets " + Source("fixtures/robust/assets"));
  // The paths in the messages show which folder the settings were read from.
  EXPECT_NE(sim.out.find("fixtures/robust/assets/settings/input.yaml:2:26"), std::string::npos) << sim.out;
  EXPECT_NE(sim.out.find("fixtures/robust/assets/settings/ads.yaml:2:18"), std::string::npos) << sim.out;
}

TEST_F(HostileCli, PrefsSetFailsLoudlyWhenTheStoreCannotKeepTheValue) {
  // Read-only data folder holding a store: values are read, a set is an error.
  std::string data = dir + "/data";
  fs::create_directories(data);
  // The store has to exist before the folder is made read-only.
  ASSERT_EQ(Strandfall("prefs set Currency 5 --data-dir " + data).status, 0);
  ::chmod(data.c_str(), 0555);
  ::chmod((data + "/prefs.sqlite").c_str(), 0644);
  CliRun get = Strandfall("prefs get Currency --data-dir " + data, true);
  EXPECT_EQ(get.status, 0) << get.out;
  EXPECT_NE(get.out.find("5"), std::string::npos) << get.out;
  // When the tests do not run as root, the database file is still writable to this user. The
  // read-only folder must be enough to fail the set, as SQLite keeps its journal beside the
  // database.
  CliRun set = Strandfall("prefs set Currency 6 --data-dir " + data, true);
  EXPECT_NE(set.status, 0) << set.out;
  EXPECT_NE(set.out.find("read-only"), std::string::npos) << set.out;

  // A data folder that cannot be made.
  std::ofstream(dir + "/file") << "x";
  // The parent is a regular file, so not even root can make this folder.
  CliRun none = Strandfall("prefs set Currency 1 --data-dir " + dir + "/file/sub");
  EXPECT_NE(none.status, 0) << none.out;
  EXPECT_NE(none.out.find("cannot create the folder"), std::string::npos) << none.out;

  // An empty --data-dir never means the player's own store.
  CliRun empty = Strandfall("prefs set Currency 1 --data-dir ''");
  // The shell passes '' on as an empty argument.
  EXPECT_EQ(empty.status, 2) << empty.out;
  EXPECT_NE(empty.out.find("--data-dir is empty"), std::string::npos) << empty.out;
}

TEST_F(HostileCli, TwoPrefsSetCommandsOnANewStoreBothLand) {
  // Only the first use of a folder has both commands creating the store, so each round takes a new
  // one.
  for (int round = 0; round < 8; ++round) {
    std::string data = dir + "/race" + std::to_string(round);
    std::string bin = std::string(STRANDFALL_BIN_DIR) + "/strandfall";
    std::string cmd =
        bin + " prefs set A 1 --data-dir " + data + " & " + bin + " prefs set B 2 --data-dir " + data + " & wait";
    // A plain `wait` returns 0 whatever the two commands returned, so the list below is what shows
    // that both values were kept.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    CliRun list = Strandfall("prefs list --data-dir " + data);
    EXPECT_NE(list.out.find("A=1"), std::string::npos) << round << ": " << list.out;
    EXPECT_NE(list.out.find("B=2"), std::string::npos) << round << ": " << list.out;
  }
}

}  // namespace
