// The store against other processes and the file system: kills at random moments, two
// writers on one store, locks, read-only folders and files without read permission.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>

#include "host/core/log.h"
#include "host/prefs/preference_store.h"

namespace fs = std::filesystem;
using host::PreferenceStore;

namespace {

class StoreProcesses : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "strandfall-store-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = dir + "/prefs.sqlite";
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }

  // Runs `body` in a child process, as an unprivileged user when the tests run as root (root
  // ignores file permissions); the child's exit status is the result (0 = passed).
  static int InChild(const std::function<int()>& body, bool unprivileged) {
    pid_t pid = ::fork();
    if (pid == 0) {
      if (unprivileged && ::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(90);
      ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
  }

  std::string dir, path;
};

// Reads exactly one int from a pipe; false at its end.
bool ReadInt(int fd, int& v) {
  char* p = reinterpret_cast<char*>(&v);
  size_t got = 0;
  while (got < sizeof v) {
    ssize_t n = ::read(fd, p + got, sizeof v - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

TEST_F(StoreProcesses, AKilledWriterNeverLosesAnAcknowledgedValue) {
  unsigned seed = static_cast<unsigned>(std::random_device{}());
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  int lastAcknowledged = 0;
  for (int round = 0; round < 50; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      PreferenceStore store(path);
      for (;;) {
        int v = store.GetInt("Currency") + 1;
        if (!store.SetInt("Currency", v)) ::_exit(3);
        if (::write(fds[1], &v, sizeof v) != static_cast<ssize_t>(sizeof v)) ::_exit(4);
      }
    }
    ::close(fds[1]);
    // Wait for a random number of acknowledgements, then kill at a random moment after it.
    int wanted = std::uniform_int_distribution<int>(1, 40)(random), v = 0, acks = 0;
    while (acks < wanted && ReadInt(fds[0], v)) {
      lastAcknowledged = v;
      ++acks;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own in round " << round;
    while (ReadInt(fds[0], v)) lastAcknowledged = v;  // sent before the kill
    ::close(fds[0]);

    PreferenceStore store;
    ASSERT_TRUE(store.Open(path)) << store.lastError();
    EXPECT_TRUE(store.movedAsidePath().empty());
    ASSERT_GE(store.GetInt("Currency"), lastAcknowledged) << "round " << round;
    EXPECT_LE(store.GetInt("Currency"), lastAcknowledged + 1) << "round " << round;
  }
  EXPECT_GT(lastAcknowledged, 50);
}

// Two processes write their own keys into one store; every write either side acknowledged is
// there afterwards. STRANDFALL_STORE_RACE_SECONDS runs it longer than the suite does.
void TwoWriters(const std::string& path, double seconds) {
  // Each writer reports the keys it wrote on its own pipe; exit status 0 = no write failed.
  auto writer = [&](const char* prefix, int startFd, int countFd) {
    char go;
    if (::read(startFd, &go, 1) != 1) ::_exit(5);
    int written = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    do {
      // Each round a fresh open, as separate `prefs set` commands do.
      PreferenceStore store;
      if (!store.Open(path)) ::_exit(6);
      for (int k = 0; k < 10; ++k, ++written)
        if (!store.SetInt(prefix + std::to_string(written), written)) ::_exit(7);
    } while (std::chrono::steady_clock::now() < end);
    if (::write(countFd, &written, sizeof written) != static_cast<ssize_t>(sizeof written)) ::_exit(8);
    ::_exit(0);
  };
  int start[2], countA[2], countB[2];
  ASSERT_EQ(::pipe(start), 0);
  ASSERT_EQ(::pipe(countA), 0);
  ASSERT_EQ(::pipe(countB), 0);
  pid_t a = ::fork();
  if (a == 0) writer("a", start[0], countA[1]);
  pid_t b = ::fork();
  if (b == 0) writer("b", start[0], countB[1]);
  ::close(start[0]);
  ::close(countA[1]);
  ::close(countB[1]);
  ASSERT_EQ(::write(start[1], "gg", 2), 2);  // both start together
  ::close(start[1]);
  int sa = 0, sb = 0, writtenA = 0, writtenB = 0;
  bool gotA = ReadInt(countA[0], writtenA), gotB = ReadInt(countB[0], writtenB);
  ::waitpid(a, &sa, 0);
  ::waitpid(b, &sb, 0);
  ::close(countA[0]);
  ::close(countB[0]);
  ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0 && gotA) << "writer a failed, status " << sa;
  ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0 && gotB) << "writer b failed, status " << sb;
  PreferenceStore store(path);
  for (int i = 0; i < writtenA; ++i) ASSERT_EQ(store.GetInt("a" + std::to_string(i), -1), i) << "a" << i;
  for (int i = 0; i < writtenB; ++i) ASSERT_EQ(store.GetInt("b" + std::to_string(i), -1), i) << "b" << i;
  EXPECT_TRUE(store.movedAsidePath().empty());
  for (auto& e : fs::directory_iterator(fs::path(path).parent_path()))
    EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
}

double RaceSeconds() {
  const char* s = std::getenv("STRANDFALL_STORE_RACE_SECONDS");
  return s ? std::atof(s) : 1.0;
}

TEST_F(StoreProcesses, TwoWritersOnANewStoreLoseNothing) {
  // Many first opens: each pair of rounds races on a store that does not exist yet.
  for (int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    TwoWriters(dir + "/new" + std::to_string(i) + ".sqlite", 0.02);
  }
}

TEST_F(StoreProcesses, TwoWritersOnAnExistingStoreLoseNothing) {
  { PreferenceStore(path).SetInt("Currency", 1); }
  TwoWriters(path, RaceSeconds());
  EXPECT_EQ(PreferenceStore(path).GetInt("Currency"), 1);
}

TEST_F(StoreProcesses, OpeningWaitsForAnotherProcesssLock) {
  // A store in rollback-journal mode (as another tool may leave it), locked while it changes.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other,
                         "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                         "INSERT INTO prefs VALUES ('Currency', 5);"
                         "BEGIN EXCLUSIVE; UPDATE prefs SET value = 6",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // longer than a moment's contention
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  PreferenceStore store;
  bool opened = store.Open(path);
  release.join();
  sqlite3_close(other);
  ASSERT_TRUE(opened) << store.lastError();
  EXPECT_FALSE(store.inMemory());
  EXPECT_EQ(store.GetInt("Currency"), 6);
  EXPECT_TRUE(store.SetInt("Currency", 7));
}

TEST_F(StoreProcesses, AReadOnlyFolderOrFileOpensReadOnlyWithItsValues) {
  {
    PreferenceStore store(path);
    store.SetInt("Currency", 42);
    store.SetInt("LevelUnlocked", 3);  // left in the WAL: the store is read as it stands
  }
  for (bool folderReadOnly : {true, false}) {
    SCOPED_TRACE(folderReadOnly ? "read-only folder" : "read-only file");
    ::chmod(dir.c_str(), folderReadOnly ? 0555 : 0777);
    ::chmod(path.c_str(), folderReadOnly ? 0644 : 0444);
    int result = InChild(
        [&] {
          auto log = std::make_shared<host::CaptureSink>();
          host::Log::AddSink(log);
          PreferenceStore store;
          if (!store.Open(path)) return 1;
          if (!store.readOnly()) return 2;
          if (store.GetInt("Currency") != 42 || store.GetInt("LevelUnlocked") != 3) return 3;
          if (!log->Contains(host::LogLevel::Warning, "read-only")) return 4;
          if (store.SetInt("Currency", 43)) return 5;  // cannot be kept: the caller hears of it
          if (store.lastError().find("read-only") == std::string::npos) return 6;
          if (!store.movedAsidePath().empty()) return 7;
          return 0;
        },
        true);
    EXPECT_EQ(result, 0);
  }
  ::chmod(dir.c_str(), 0700);
  EXPECT_EQ(PreferenceStore(path).GetInt("Currency"), 42);
}

TEST_F(StoreProcesses, AFileWithoutReadPermissionIsReportedNotMovedAside) {
  { PreferenceStore(path).SetInt("Currency", 42); }
  ::chmod(dir.c_str(), 0777);
  ::chmod(path.c_str(), 0000);
  int result = InChild(
      [&] {
        PreferenceStore store;
        if (store.Open(path)) return 1;
        if (!store.movedAsidePath().empty()) return 2;
        if (store.lastError().find("permission") == std::string::npos) return 3;
        if (store.SetInt("Currency", 1)) return 4;
        return 0;
      },
      true);
  EXPECT_EQ(result, 0);
  ::chmod(path.c_str(), 0600);
  for (auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos);
  EXPECT_EQ(PreferenceStore(path).GetInt("Currency"), 42);
}

TEST_F(StoreProcesses, AnUnwritableFolderIsAnErrorNotAStoreInMemory) {
  ::chmod(dir.c_str(), 0555);
  int result = InChild(
      [&] {
        PreferenceStore store;
        if (store.Open(path)) return 1;
        if (store.available()) return 2;
        if (store.SetInt("Currency", 1)) return 3;
        return 0;
      },
      true);
  EXPECT_EQ(result, 0);
}

}  // namespace
