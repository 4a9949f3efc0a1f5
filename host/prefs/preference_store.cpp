#include "host/prefs/preference_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>

#include "host/core/log.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// Damage to the store must reach the player even when no log sink shows errors.
void Report(const std::string& text) {
  Debug::LogError(text);
  std::fprintf(stderr, "strandfall: %s\n", text.c_str());
  std::fflush(stderr);
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
  return buffer;
}

// Moves the store and its WAL sidecars to "<file>.corrupt-<stamp>[-n]". The WAL goes with it:
// left behind, it could be replayed into the fresh store.
bool MoveAside(const std::string& path, std::string& aside, std::string& error) {
  const std::string base = path + ".corrupt-" + Timestamp();
  aside = base;
  std::error_code ec;
  for (int n = 2; fs::exists(aside, ec) || fs::exists(aside + "-wal", ec); ++n) aside = base + "-" + std::to_string(n);
  fs::rename(path, aside, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  for (const char* sidecar : {"-wal", "-shm"}) {
    const std::string from = path + sidecar;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, aside + sidecar, ec);
    if (ec) {
      error = std::string("its ") + (sidecar + 1) + " file stayed behind: " + ec.message();
      return false;
    }
  }
  return true;
}

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kSelect = "SELECT key, value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";

}  // namespace

struct PreferenceStore::Database {
  sqlite3* db = nullptr;
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* erase = nullptr;
  sqlite3_stmt* eraseAll = nullptr;

  ~Database() {
    for (sqlite3_stmt* s : {upsert, erase, eraseAll}) sqlite3_finalize(s);
    // Closing the last connection checkpoints the WAL into the main file.
    if (db) sqlite3_close_v2(db);
  }
  std::string error() const { return db ? sqlite3_errmsg(db) : "out of memory"; }
  int Exec(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }
  // Runs a statement that must finish in one step.
  bool Run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }
};

namespace {

// Which failures mean "this file is not a readable store" (move it aside) and which mean
// "the store cannot be reached right now" (keep the file, work in memory).
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_CANTOPEN:  // exists but cannot be read (a folder, no permission)
    case SQLITE_ERROR:     // a database without our table layout
      return true;
    default:
      return false;
  }
}

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::string& path) { Open(path); }

PreferenceStore::~PreferenceStore() { Close(); }

PreferenceStore& PreferenceStore::Get() { return Engine::current().Get<PreferenceStore>(); }

PreferenceStore* PreferenceStore::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<PreferenceStore>() : nullptr;
}

PreferenceStore::LoadResult PreferenceStore::Load(const std::string& path, std::string& why) {
  std::error_code ec;
  const bool existed = fs::exists(path, ec);
  auto db = std::make_unique<Database>();
  int rc = sqlite3_open_v2(path.c_str(), &db->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    why = db->error();
    if (!existed && (code & 0xff) == SQLITE_CANTOPEN) return LoadResult::Unavailable;  // folder not writable
    return IsDamage(code) ? LoadResult::Corrupt : LoadResult::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db->db, 1);
  sqlite3_busy_timeout(db->db, 2000);  // ms; another process (the prefs command) may be writing

  // WAL + NORMAL: a commit is in the WAL (the OS's page cache) when sqlite3_step returns, so
  // a killed process keeps it; checkpoints (Save) sync it to the disk.
  if ((rc = db->Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
  if ((rc = db->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);

  sqlite3_stmt* check = nullptr;
  if ((rc = sqlite3_prepare_v2(db->db, "PRAGMA quick_check", -1, &check, nullptr)) != SQLITE_OK) return fail(rc);
  rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
    std::string text = verdict ? verdict : "";
    sqlite3_finalize(check);
    if (text != "ok") {
      // The verdict spans lines (one per problem); keep the log line a line.
      for (char& c : text)
        if (c == '\n') c = ' ';
      if (text.size() > 200) text = text.substr(0, 200) + "...";
      why = "integrity check: " + text;
      return LoadResult::Corrupt;
    }
  } else {
    sqlite3_finalize(check);
    return fail(rc);
  }

  if ((rc = db->Exec(kSchema)) != SQLITE_OK) return fail(rc);

  std::unordered_map<std::string, int> loaded;
  std::vector<std::string> warnings;
  sqlite3_stmt* select = nullptr;
  if ((rc = sqlite3_prepare_v2(db->db, kSelect, -1, &select, nullptr)) != SQLITE_OK) return fail(rc);
  while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    if (!k) {
      warnings.push_back("PlayerPrefs: a row of " + path + " has no key; it is ignored");
      continue;
    }
    std::string key(k, static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const sqlite3_int64 v = sqlite3_column_int64(select, 1);
    if (sqlite3_column_type(select, 1) != SQLITE_INTEGER || v < std::numeric_limits<int>::min() ||
        v > std::numeric_limits<int>::max()) {
      const char* raw = reinterpret_cast<const char*>(sqlite3_column_text(select, 1));
      warnings.push_back("PlayerPrefs: \"" + key + "\" in " + path + " holds \"" + (raw ? raw : "NULL") +
                         "\", not a 32-bit integer; it reads as absent until it is set again");
      continue;
    }
    loaded[key] = static_cast<int>(v);
  }
  sqlite3_finalize(select);
  if (rc != SQLITE_DONE) return fail(rc);

  const std::pair<const char*, sqlite3_stmt**> statements[] = {
      {kUpsert, &db->upsert}, {kDelete, &db->erase}, {kDeleteAll, &db->eraseAll}};
  for (auto [sql, stmt] : statements)
    if ((rc = sqlite3_prepare_v3(db->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK)
      return fail(rc);

  if (sqlite3_db_readonly(db->db, "main") == 1)
    warnings.push_back("PlayerPrefs: the store " + path + " is read-only; changes made in this run will not be kept");
  for (auto& w : warnings) Debug::LogWarning(w);
  values_ = std::move(loaded);
  db_ = std::move(db);
  return LoadResult::Ok;
}

bool PreferenceStore::Open(const std::string& path) {
  Close();
  movedAside_.clear();
  if (path.empty() || path == ":memory:") return true;

  const std::string memoryOnly = "; progress is kept in memory only for this run";
  fs::path file(path);
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      Report("PlayerPrefs: cannot create the folder " + file.parent_path().string() + " (" + ec.message() + ")" +
             memoryOnly);
      return false;
    }
  }

  std::string why;
  LoadResult result = Load(path, why);
  if (result == LoadResult::Ok) {
    path_ = path;
    return true;
  }
  if (result == LoadResult::Unavailable) {
    Report("PlayerPrefs: cannot open the store " + path + " (" + why + ")" + memoryOnly);
    return false;
  }

  std::string aside, moveError;
  if (!MoveAside(path, aside, moveError)) {
    Report("PlayerPrefs: the store " + path + " is unreadable (" + why + ") and could not be moved aside (" +
           moveError + ")" + memoryOnly);
    return false;
  }
  movedAside_ = aside;
  Report("PlayerPrefs: the store " + path + " is unreadable (" + why + "); it was moved to " + aside +
         " and an empty store was started");
  if (Load(path, why) == LoadResult::Ok) {
    path_ = path;
    return true;
  }
  Report("PlayerPrefs: cannot create an empty store at " + path + " (" + why + ")" + memoryOnly);
  return false;
}

void PreferenceStore::Close() {
  if (db_) Save();
  db_.reset();
  values_.clear();
  unsaved_.clear();
  path_.clear();
  writeFailing_ = false;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

void PreferenceStore::SetInt(const std::string& key, int value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    // The file already holds this value unless its last write failed.
    if (it->second == value && (unsaved_.empty() || !unsaved_.count(key))) return;
    it->second = value;
  }
  if (!db_) return;
  if (WriteValue(key, value)) {
    if (!unsaved_.empty()) unsaved_.erase(key);
    writeFailing_ = false;
  } else {
    unsaved_.insert(key);
    ReportWriteFailure("could not store \"" + key + "\"");
  }
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (!db_) return;
  if (WriteDelete(key)) {
    if (!unsaved_.empty()) unsaved_.erase(key);
    writeFailing_ = false;
  } else {
    unsaved_.insert(key);
    ReportWriteFailure("could not delete \"" + key + "\"");
  }
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  unsaved_.clear();
  if (!db_) return;
  if (db_->Run(db_->eraseAll)) {
    writeFailing_ = false;
  } else {
    // Nothing in memory any more: remember the rows on disk as deletes to retry.
    ReportWriteFailure("could not delete every key");
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db_->db, kSelect, -1, &select, nullptr) == SQLITE_OK)
      while (sqlite3_step(select) == SQLITE_ROW)
        if (const char* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0))) unsaved_.insert(k);
    sqlite3_finalize(select);
  }
}

bool PreferenceStore::WriteValue(const std::string& key, int value) {
  sqlite3_bind_text(db_->upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(db_->upsert, 2, value);
  return db_->Run(db_->upsert);
}

bool PreferenceStore::WriteDelete(const std::string& key) {
  sqlite3_bind_text(db_->erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  return db_->Run(db_->erase);
}

void PreferenceStore::ReportWriteFailure(const std::string& what) {
  // One report per run of failures, so a full disk does not flood the log every frame.
  if (writeFailing_) return;
  writeFailing_ = true;
  Report("PlayerPrefs: " + what + " in " + path_ + " (" + db_->error() +
         "); the value is kept in memory and written again on the next Save");
}

void PreferenceStore::Save() {
  if (!db_) return;
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    auto value = values_.find(*it);
    bool ok = value != values_.end() ? WriteValue(*it, value->second) : WriteDelete(*it);
    it = ok ? unsaved_.erase(it) : std::next(it);
  }
  if (!unsaved_.empty()) {
    writeFailing_ = false;
    ReportWriteFailure(std::to_string(unsaved_.size()) + " value(s) could still not be written");
  }
  // A passive checkpoint never waits for other connections; it syncs the WAL first and the
  // main file after, so what is checkpointed survives a power loss.
  int logFrames = 0, checkpointed = 0;
  sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
}

bool PreferenceStore::CheckpointFile(const std::string& path) {
  if (path.empty() || path == ":memory:") return false;
  sqlite3* db = nullptr;
  // No mutex of SQLite's own is needed: this connection lives and dies on the calling thread.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, 200);
  // A new connection opens the file (and finds its write-ahead log) on its first read.
  int logFrames = 0, checkpointed = 0;
  const bool ok =
      sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) == SQLITE_OK &&
      sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed) == SQLITE_OK &&
      logFrames >= 0 && checkpointed == logFrames;
  sqlite3_close(db);
  return ok;
}

std::vector<std::pair<std::string, int>> PreferenceStore::All() const {
  std::vector<std::pair<std::string, int>> all(values_.begin(), values_.end());
  std::sort(all.begin(), all.end());
  return all;
}

}  // namespace host
