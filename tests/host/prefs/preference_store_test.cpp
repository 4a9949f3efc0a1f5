// The preference store: values kept across runs and kills, damaged files moved aside.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <filesystem>
#include <fstream>

#include "host/prefs/player_prefs.h"
#include "host/services.h"
#include "support/world.h"

namespace fs = std::filesystem;
using host::PreferenceStore;

namespace {

// Checks that integer preferences in a SQLite file survive closing, a kill and damage, and that
// values which cannot be read or kept are reported. Each fixture test gets a fresh temporary
// folder and a log sink that collects what the store says. The usual path is that one store writes
// and is closed, by Close or by leaving its scope, and a second one on the same path is then
// examined. Helpers go round the store to run SQL, read raw bytes and list files moved aside. The
// closing tests cover stores in memory, the static facade and the choice of data folder.
class PrefsFile : public ::testing::Test {
 public:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "strandfall-prefs-XXXXXX").string();
    // mkdtemp writes the generated name over the X characters in place, so it needs a writable
    // buffer, and dir is copied only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    path = dir + "/prefs.sqlite";
    host::Log::AddSink(log);
  }
  void TearDown() override {
    // The sink is registered with the global log, so it has to come off here or it would go on
    // collecting messages from later tests.
    host::Log::RemoveSink(log);
    std::error_code ec;
    // Removing entries needs write permission on the folder, so the owner's rights are restored
    // first. The error_code overloads keep a failed cleanup from throwing.
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  // Files in the folder whose name starts with `prefix`.
  std::vector<std::string> Files(const std::string& prefix) const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
  }
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // error stays null on success, and sqlite3_free accepts null.
    sqlite3_free(error);
    sqlite3_close(db);
  }
  static std::string Read(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  std::string dir, path;
  std::shared_ptr<host::CaptureSink> log = std::make_shared<host::CaptureSink>();
};

TEST_F(PrefsFile, ValuesSurviveReopening) {
  {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(path));
    store.SetInt("LevelUnlocked", 13);
    store.SetInt("Currency", -5);
    store.SetInt("Max", INT_MAX);
    store.SetInt("Min", INT_MIN);
    store.SetInt("quote'; DROP TABLE prefs; --", 1);  // keys are data, never SQL
    store.SetInt("Currency", 1000);                   // overwrite
    store.SetInt("gone", 4);
    store.DeleteKey("gone");
  }
  PreferenceStore store(path);
  EXPECT_EQ(store.path(), path);
  // All() returns keys in byte order, so the capitals come before the lower-case "quote" key.
  std::vector<std::pair<std::string, int>> expected = {{"Currency", 1000},
                                                       {"LevelUnlocked", 13},
                                                       {"Max", INT_MAX},
                                                       {"Min", INT_MIN},
                                                       {"quote'; DROP TABLE prefs; --", 1}};
  EXPECT_EQ(store.All(), expected);
  EXPECT_FALSE(store.HasKey("gone"));
  EXPECT_EQ(store.GetInt("gone"), 0);
  // The second argument is returned only for an absent key; a deleted key counts as absent.
  EXPECT_EQ(store.GetInt("gone", 42), 42);

  store.DeleteAll();
  EXPECT_TRUE(store.All().empty());
  store.Close();
  // Reopening shows that DeleteAll reached the file and did not just empty the open store.
  EXPECT_TRUE(PreferenceStore(path).All().empty());
  EXPECT_TRUE(Files("prefs.sqlite.corrupt").empty());
  EXPECT_FALSE(log->Contains(host::LogLevel::Error, "PlayerPrefs"));
}

TEST_F(PrefsFile, KilledRightAfterSetIntKeepsTheValue) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  // The child must never return into the test runner, so it ends here by the signal, or by _exit
  // if raise should fail.
  if (child == 0) {
    PreferenceStore store(path);
    store.SetInt("LevelUnlocked", 7);
    raise(SIGKILL);  // no destructor, no Save, no checkpoint
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Makes sure the child died from the kill; a normal exit could have closed the store and made
  // the test meaningless.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  EXPECT_TRUE(fs::exists(path + "-wal")) << "the value should still be only in the write-ahead log";

  PreferenceStore store(path);
  // Opening has to recover the value from the log left by the dead process, without treating the
  // store as damaged.
  EXPECT_EQ(store.GetInt("LevelUnlocked"), 7);
  EXPECT_TRUE(store.movedAsidePath().empty());
}

TEST_F(PrefsFile, SaveCheckpointsIntoTheMainFile) {
  PreferenceStore store(path);
  store.SetInt("Currency", 10);
  // The store stays open while the file is copied, so it is Save, not the checkpoint of a closing
  // connection, that put the value there.
  store.Save();
  // Read the main file alone, as if the WAL were lost: the value is there.
  fs::copy_file(path, dir + "/copy.sqlite");
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/copy.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* s = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Currency'", -1, &s, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(s, 0), 10);
  sqlite3_finalize(s);
  sqlite3_close(db);
}

TEST_F(PrefsFile, DamagedStoreIsMovedAsideAndReplacedByAnEmptyOne) {
  struct Case {
    const char* name;
    std::function<void(PrefsFile&)> damage;
    bool keepsBytes;  // the aside file is byte-for-byte the damaged one
  };
  const std::vector<Case> cases = {
      {"garbage", [](PrefsFile& t) { std::ofstream(t.path, std::ios::binary) << std::string(5000, '\x5a'); }, true},
      {"overwritten header",
       [](PrefsFile& t) {
         { PreferenceStore(t.path).SetInt("Currency", 50); }
         // Opening for both reading and writing keeps the existing contents, so only the bytes
         // written below change.
         std::fstream f(t.path, std::ios::in | std::ios::out | std::ios::binary);
         // A SQLite file starts with a 16-byte header string; this replaces exactly that and
         // leaves the pages intact.
         f.write("not a database!!", 16);
       },
       true},
      {"damaged page",
       [](PrefsFile& t) {
         {
           // Enough rows to spread over several pages. The inner scope closes the store before the
           // file is overwritten.
           PreferenceStore store(t.path);
           for (int i = 0; i < 400; ++i) store.SetInt("key" + std::to_string(i), i);
         }
         std::fstream f(t.path, std::ios::in | std::ios::out | std::ios::binary);
         // With 4096-byte pages this lands 8 bytes into the second page, so the file header stays
         // valid and the damage shows only further in.
         f.seekp(4096 + 8);
         f << std::string(600, '\x7f');
       },
       true},
      {"someone else's table", [](PrefsFile& t) { t.Sql("CREATE TABLE prefs (name TEXT, amount REAL)"); }, true},
  };
  // "<file>.corrupt-YYYYmmdd-HHMMSS", with "-n" when that name is taken.
  auto isAsideName = [&](const std::string& aside) {
    const std::string prefix = path + ".corrupt-";
    if (aside.rfind(prefix, 0) != 0) return false;
    const std::string stamp = aside.substr(prefix.size());
    // The stamp is 8 digits, a dash and 6 digits, 15 characters in all, with the dash at index 8.
    // A second dash is allowed only at index 15, where "-n" begins.
    if (stamp.size() < 15 || stamp[8] != '-') return false;
    for (size_t i = 0; i < stamp.size(); ++i)
      if (i != 8 && !(i == 15 && stamp[i] == '-') && !std::isdigit(static_cast<unsigned char>(stamp[i]))) return false;
    return true;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Messages from the previous case would otherwise satisfy the log checks below.
    log->Clear();
    c.damage(*this);
    // The bytes are taken before Open, since opening moves the damaged file away from this path.
    const std::string damaged = fs::is_regular_file(path) ? Read(path) : "";

    PreferenceStore store;
    ASSERT_TRUE(store.Open(path));
    const std::string aside = store.movedAsidePath();
    EXPECT_TRUE(isAsideName(aside)) << aside;
    EXPECT_TRUE(fs::exists(aside));
    if (c.keepsBytes) {
      EXPECT_EQ(Read(aside), damaged);
    }
    EXPECT_TRUE(log->Contains(host::LogLevel::Error, path));
    EXPECT_TRUE(log->Contains(host::LogLevel::Error, aside));

    EXPECT_TRUE(store.All().empty());
    store.SetInt("Currency", 3);
    store.Close();
    // The replacement must be a working store on disk, not just an empty one in memory.
    EXPECT_EQ(PreferenceStore(path).GetInt("Currency"), 3);
    // Clears the replacement and its sidecar files so that the next case starts without a store;
    // the files moved aside stay.
    fs::remove_all(path);
    for (const char* sidecar : {"-wal", "-shm"}) fs::remove(path + sidecar);
  }
  // Every damaged file is still there, each under its own name.
  EXPECT_GE(Files("prefs.sqlite.corrupt-").size(), cases.size());
}

TEST_F(PrefsFile, HandEditedValuesAreReportedAndTheRestLoads) {
  { PreferenceStore(path).SetInt("Currency", 100); }
  // SQLite keeps these values as text, a real and a 64-bit integer; 99999999999 is beyond INT_MAX,
  // 2147483647. None fits an int, so each counts as absent.
  Sql("INSERT INTO prefs VALUES ('LevelUnlocked', 'three'), ('Help', 3.5), ('Big', 99999999999)");
  PreferenceStore store(path);
  // Bad rows are no reason to set the whole file aside; the good row must still load.
  EXPECT_TRUE(store.movedAsidePath().empty());
  EXPECT_EQ(store.GetInt("Currency"), 100);
  for (const char* key : {"LevelUnlocked", "Help", "Big"}) {
    EXPECT_FALSE(store.HasKey(key)) << key;
    // The key is matched with its quotes, so each warning has to name the row it concerns.
    EXPECT_TRUE(log->Contains(host::LogLevel::Warning, std::string("\"") + key + "\"")) << key;
  }
  store.SetInt("LevelUnlocked", 4);  // a write repairs the row
  store.Close();
  EXPECT_EQ(PreferenceStore(path).GetInt("LevelUnlocked"), 4);
}

TEST_F(PrefsFile, AnUnreachableStoreIsAnErrorAndIsOpenedOnTheNextWrite) {
  std::ofstream(dir + "/file") << "x";  // a file where the folder should be
  PreferenceStore store;
  EXPECT_FALSE(store.Open(dir + "/file/prefs.sqlite"));
  // Although Open failed, the store goes on holding values in memory, which is why GetInt below
  // still returns the latest one.
  EXPECT_TRUE(store.inMemory());
  EXPECT_FALSE(store.available());
  EXPECT_EQ(log->Count("PlayerPrefs:"), 1u);
  EXPECT_FALSE(store.SetInt("Currency", 9));  // not durable: the caller hears of it
  EXPECT_FALSE(store.SetInt("Currency", 10));
  EXPECT_EQ(log->Count("PlayerPrefs:"), 1u);  // logged once
  EXPECT_EQ(store.GetInt("Currency"), 10);
  EXPECT_NE(store.lastError().find("file/prefs.sqlite"), std::string::npos) << store.lastError();

  fs::remove(dir + "/file");  // the folder can be made now
  // This write retries the open and also carries over what was held, so Currency reaches the disk
  // although its own SetInt calls returned false.
  EXPECT_TRUE(store.SetInt("Level", 2));
  EXPECT_EQ(store.unsavedCount(), 0u);
  store.Close();
  PreferenceStore again(dir + "/file/prefs.sqlite");
  EXPECT_EQ(again.GetInt("Currency"), 10);
  EXPECT_EQ(again.GetInt("Level"), 2);
}

TEST_F(PrefsFile, AFolderInPlaceOfTheStoreIsReportedAndLeftAlone) {
  fs::create_directory(path);
  std::ofstream(path + "/keep") << "mine";
  PreferenceStore store;
  EXPECT_FALSE(store.Open(path));
  EXPECT_TRUE(store.movedAsidePath().empty());
  // A folder may hold someone's files, so it is neither renamed nor emptied, unlike a damaged
  // file.
  EXPECT_TRUE(fs::exists(path + "/keep"));
  EXPECT_TRUE(Files("prefs.sqlite.corrupt-").empty());
  EXPECT_TRUE(log->Contains(host::LogLevel::Error, "not a file"));
}

TEST(PrefsMemory, InMemoryStoreAndTheFacade) {
  for (const char* where : {"", ":memory:"}) {
    PreferenceStore store;
    ASSERT_TRUE(store.Open(where));
    EXPECT_TRUE(store.inMemory());
    EXPECT_EQ(store.path(), "");
    store.SetInt("b", 2);
    store.SetInt("a", 1);
    // Written as b, then a, but returned sorted by key.
    EXPECT_EQ(store.All(), (std::vector<std::pair<std::string, int>>{{"a", 1}, {"b", 2}}));
    store.Save();
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("a"));
  }

  // The facade works on the store that PreferenceStore::Get() returns, so the world must live
  // until the last call below.
  host::testing::World world;  // headless services: an in-memory store
  EXPECT_TRUE(PreferenceStore::Get().inMemory());
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency"), 0);
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency", 5), 5);
  host::PlayerPrefs::SetInt("Currency", 12);
  EXPECT_TRUE(host::PlayerPrefs::HasKey("Currency"));
  EXPECT_EQ(host::PlayerPrefs::GetInt("Currency", 5), 12);
  host::PlayerPrefs::DeleteKey("Currency");
  EXPECT_FALSE(host::PlayerPrefs::HasKey("Currency"));
}

TEST_F(PrefsFile, ServicesOpenTheStoreInTheDataFolder) {
  {
    host::Engine engine;
    host::ServiceOptions options;
    // Passes a pointer into dir's buffer; dir belongs to the fixture and outlives the engine.
    options.dataDir = dir.c_str();
    host::InstallServices(engine, options);
    host::PlayerPrefs::SetInt("Help", 1);
    EXPECT_EQ(PreferenceStore::Get().path(), path);
  }
  // The engine's scope has ended by now, so the value is read from the file by a separate store.
  EXPECT_EQ(PreferenceStore(path).GetInt("Help"), 1);
}

TEST(PrefsDataDir, FollowsTheOverrideThenXdgThenHome) {
  struct Case {
    // A null pointer means that the variable is unset for the case.
    const char* override_;
    const char* xdg;
    const char* expected;
  };
  // The override is used exactly as given, while the other two sources get a subfolder. A relative
  // XDG path is passed over in favour of HOME.
  const Case cases[] = {
      {"/data/here", "/xdg", "/data/here"},
      {nullptr, "/xdg", "/xdg/strandfall"},
      {"", "/xdg", "/xdg/strandfall"},
      {nullptr, "relative/xdg", "/home/player/.local/share/strandfall"},
      {nullptr, nullptr, "/home/player/.local/share/strandfall"},
  };
  setenv("HOME", "/home/player", 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // setenv cannot take a null value, so null becomes unsetenv, which also clears what an earlier
    // case or the caller's environment had set.
    c.override_ ? setenv("STRANDFALL_DATA_DIR", c.override_, 1) : unsetenv("STRANDFALL_DATA_DIR");
    c.xdg ? setenv("XDG_DATA_HOME", c.xdg, 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(host::DefaultDataDir(), c.expected);
  }
}

}  // namespace
