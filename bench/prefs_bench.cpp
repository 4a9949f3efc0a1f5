// Preference writes: PlayerPrefs.SetInt (facade, memory map, write-through) against a bare
// SQLite upsert on the same file with the same pragmas. Goal: ratio at most 1.3.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "host/engine.h"
#include "host/prefs/player_prefs.h"
#include "ratio.h"

namespace {

namespace fs = std::filesystem;

struct PrefsFixture {
  std::string dir;
  std::string path;
  host::Engine engine;
  sqlite3* bare = nullptr;
  sqlite3_stmt* upsert = nullptr;
  int next = 0;

  PrefsFixture() {
    std::string pattern = (fs::temp_directory_path() / "strandfall-prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir = pattern;
    path = dir + "/prefs.sqlite";
    engine.AddService<host::PreferenceStore>(path);
    // The baseline: its own connection to the same file, as the store sets it up.
    sqlite3_open_v2(path.c_str(), &bare, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_busy_timeout(bare, 2000);
    sqlite3_exec(bare, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    sqlite3_exec(bare, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    sqlite3_prepare_v3(bare,
                       "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                       "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
  }
  ~PrefsFixture() {
    sqlite3_finalize(upsert);
    sqlite3_close(bare);
    host::PreferenceStore::Get().Close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A changing value, so every call really writes.
  void Prefs() { host::PlayerPrefs::SetInt("Currency", ++next); }
  void Bare() {
    static const std::string key = "Baseline";
    sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert, 2, ++next);
    sqlite3_step(upsert);
    sqlite3_reset(upsert);
  }
};

void BM_PrefsSetIntVsBareUpsert(benchmark::State& state) {
  PrefsFixture f;
  bench::ReportRatio(
      state, [&] { f.Prefs(); }, [&] { f.Bare(); }, 16);
}
BENCHMARK(BM_PrefsSetIntVsBareUpsert);

void BM_PrefsSetInt(benchmark::State& state) {
  PrefsFixture f;
  for (auto _ : state) f.Prefs();
}
BENCHMARK(BM_PrefsSetInt);

void BM_PrefsGetInt(benchmark::State& state) {
  PrefsFixture f;
  host::PlayerPrefs::SetInt("LevelUnlocked", 3);
  for (auto _ : state) benchmark::DoNotOptimize(host::PlayerPrefs::GetInt("LevelUnlocked"));
}
BENCHMARK(BM_PrefsGetInt);

}  // namespace
