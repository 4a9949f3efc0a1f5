#include "host/prefs/preference_store.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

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

// How long opening waits for another process's lock.
constexpr int kBusyMilliseconds = 10000;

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
  // Some lock conflicts (two connections switching a new file to WAL at once) return BUSY
  // without waiting in the busy handler: wait here as long as the handler would.
  int Exec(const char* sql) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMilliseconds);
    for (;;) {
      int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
      if ((rc & 0xff) != SQLITE_BUSY || std::chrono::steady_clock::now() > until) return rc;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  // Runs a statement that must finish in one step.
  bool Run(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    return rc == SQLITE_DONE;
  }
};

namespace {

bool IsCorrupt(int rc) { return (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB; }
bool IsReadOnly(int rc) { return (rc & 0xff) == SQLITE_READONLY || (rc & 0xff) == SQLITE_CANTOPEN; }

// "file:" URI of a path, for opening with URI parameters.
std::string FileUri(const std::string& path) {
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace

PreferenceStore::PreferenceStore() = default;

PreferenceStore::PreferenceStore(const std::string& path) { Open(path); }

PreferenceStore::~PreferenceStore() { Close(); }

PreferenceStore& PreferenceStore::Get() { return Engine::current().Get<PreferenceStore>(); }

PreferenceStore* PreferenceStore::Find() {
  Engine* e = Engine::currentOrNull();
  return e ? e->Find<PreferenceStore>() : nullptr;
}

PreferenceStore::LoadResult PreferenceStore::Load(const std::string& path, Values& loaded, std::string& why) {
  struct stat st {};
  const bool existed = ::stat(path.c_str(), &st) == 0;
  if (existed && !S_ISREG(st.st_mode)) {
    why = "it is not a file";
    return LoadResult::Unavailable;
  }
  // A permission problem is not damage: report it and leave the file as it is.
  if (existed && ::access(path.c_str(), R_OK) != 0) {
    why = std::string("no permission to read it: ") + std::strerror(errno);
    return LoadResult::Unavailable;
  }
  fs::path parent = fs::path(path).parent_path();
  const std::string folder = parent.empty() ? "." : parent.string();
  const bool readOnly = existed ? !Writable(path) || !Writable(folder) : false;
  if (!existed && !Writable(folder)) {
    why = "the folder " + folder + " is not writable";
    return LoadResult::Unavailable;
  }
  LoadResult result = LoadWith(path, readOnly, false, loaded, why);
  if (result == LoadResult::Unavailable && existed && !readOnly && IsReadOnly(lastCode_)) {
    result = LoadWith(path, true, false, loaded, why);  // a read-only file system
  }
  if (result == LoadResult::Unavailable && existed && (readOnly || IsReadOnly(lastCode_))) {
    // A WAL store in a folder we cannot write: SQLite cannot make its shared-memory file, but
    // nobody can change the store either, so read it as it stands.
    std::string again;
    if (LoadWith(path, true, true, loaded, again) == LoadResult::Ok) return LoadResult::Ok;
  }
  return result;
}

// Every row of the table into `loaded`; a row without a key or with a value that is not a 32-bit
// integer is left out with a warning. Returns SQLITE_DONE, or the error that stopped the read.
static int ReadRows(sqlite3* db, const std::string& path, std::unordered_map<std::string, int>& loaded,
                    std::vector<std::string>& warnings) {
  sqlite3_stmt* select = nullptr;
  int rc = sqlite3_prepare_v2(db, kSelect, -1, &select, nullptr);
  if (rc != SQLITE_OK) return rc;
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
  return rc;
}

PreferenceStore::LoadResult PreferenceStore::LoadWith(const std::string& path, bool readOnly, bool immutable,
                                                      Values& loaded, std::string& why) {
  lastCode_ = SQLITE_OK;
  auto db = std::make_unique<Database>();
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  std::string name = path;
  if (immutable) {
    flags |= SQLITE_OPEN_URI;
    name = FileUri(path) + "?immutable=1";
  }
  int rc = sqlite3_open_v2(name.c_str(), &db->db, flags, nullptr);
  auto fail = [&](int code) {
    lastCode_ = code;
    why = db->error();
    if ((code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED)
      why += " (another process held the store for too long)";
    return IsCorrupt(code) ? LoadResult::Corrupt : LoadResult::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db->db, 1);
  // ms; another process (the prefs command, a second game) may be writing, or creating the store.
  sqlite3_busy_timeout(db->db, kBusyMilliseconds);

  // Everything is checked before anything is written, so a store moved aside keeps its bytes.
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

  // Our layout, or none yet: a table of the same name laid out otherwise is not a store of ours.
  sqlite3_stmt* layout = nullptr;
  if ((rc = sqlite3_prepare_v2(db->db, "SELECT name, type, pk FROM pragma_table_info('prefs')", -1, &layout,
                               nullptr)) != SQLITE_OK)
    return fail(rc);
  std::string columns;
  while ((rc = sqlite3_step(layout)) == SQLITE_ROW) {
    const char* n = reinterpret_cast<const char*>(sqlite3_column_text(layout, 0));
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(layout, 1));
    columns += std::string(n ? n : "") + " " + (t ? t : "") + " " + std::to_string(sqlite3_column_int(layout, 2)) + ";";
  }
  sqlite3_finalize(layout);
  if (rc != SQLITE_DONE) return fail(rc);
  const bool haveTable = !columns.empty();
  if (haveTable && columns != "key TEXT 1;value INTEGER 0;") {
    why = "it holds a table 'prefs' laid out otherwise (" + columns + ")";
    return LoadResult::Corrupt;
  }

  std::vector<std::string> warnings;
  if (!readOnly) {
    // WAL + NORMAL: a commit is in the WAL (the OS's page cache) when sqlite3_step returns, so
    // a killed process keeps it; checkpoints (Save) sync it to the disk.
    if ((rc = db->Exec("PRAGMA journal_mode=WAL")) != SQLITE_OK) return fail(rc);
    if ((rc = db->Exec("PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
    if ((rc = db->Exec(kSchema)) != SQLITE_OK) return fail(rc);
  }

  loaded.clear();
  if (haveTable || !readOnly) {
    if ((rc = ReadRows(db->db, path, loaded, warnings)) != SQLITE_DONE) return fail(rc);
  }

  if (!readOnly) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {
        {kUpsert, &db->upsert}, {kDelete, &db->erase}, {kDeleteAll, &db->eraseAll}};
    for (auto [sql, stmt] : statements)
      if ((rc = sqlite3_prepare_v3(db->db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr)) != SQLITE_OK)
        return fail(rc);
  }
  for (auto& w : warnings) Debug::LogWarning(w);
  readOnly_ = readOnly || sqlite3_db_readonly(db->db, "main") == 1;
  db_ = std::move(db);
  return LoadResult::Ok;
}

bool PreferenceStore::Open(const std::string& path) {
  Close();
  movedAside_.clear();
  lastError_.clear();
  if (path.empty() || path == ":memory:") return true;
  path_ = path;

  const std::string later = "; changes are kept in memory and written when the store can be opened";
  fs::path file(path);
  if (file.has_parent_path()) {
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
      lastError_ = "cannot create the folder " + file.parent_path().string() + " (" + ec.message() + ")";
      Report("PlayerPrefs: " + lastError_ + later);
      writeFailing_ = true;  // already reported
      return false;
    }
  }

  std::string why;
  Values loaded;
  LoadResult result = Load(path, loaded, why);
  if (result == LoadResult::Unavailable) {
    lastError_ = "cannot open the store " + path + " (" + why + ")";
    Report("PlayerPrefs: " + lastError_ + later);
    writeFailing_ = true;
    return false;
  }
  if (result == LoadResult::Corrupt) {
    std::string aside, moveError;
    if (!MoveAside(path, aside, moveError)) {
      lastError_ =
          "the store " + path + " is unreadable (" + why + ") and could not be moved aside (" + moveError + ")";
      Report("PlayerPrefs: " + lastError_ + later);
      writeFailing_ = true;
      return false;
    }
    movedAside_ = aside;
    Report("PlayerPrefs: the store " + path + " is unreadable (" + why + "); it was moved to " + aside +
           " and an empty store was started");
    if (Load(path, loaded, why) != LoadResult::Ok) {
      lastError_ = "cannot create an empty store at " + path + " (" + why + ")";
      Report("PlayerPrefs: " + lastError_ + later);
      writeFailing_ = true;
      return false;
    }
  }
  values_ = std::move(loaded);
  if (readOnly_) {
    lastError_ = "the store " + path + " is read-only";
    Debug::LogWarning("PlayerPrefs: " + lastError_ +
                      "; its values are read, but changes made in this run will not be kept");
  }
  return true;
}

bool PreferenceStore::Reconnect() {
  if (db_ || path_.empty()) return db_ != nullptr;
  std::error_code ec;
  if (fs::path(path_).has_parent_path()) fs::create_directories(fs::path(path_).parent_path(), ec);
  Values loaded;
  std::string why;
  if (Load(path_, loaded, why) != LoadResult::Ok) {
    lastError_ = "cannot open the store " + path_ + " (" + why + ")";
    return false;
  }
  // What was set while the store was away wins over the file; the rest comes from the file.
  for (const std::string& key : unsaved_) {
    auto it = values_.find(key);
    if (it != values_.end())
      loaded[key] = it->second;
    else
      loaded.erase(key);
  }
  values_ = std::move(loaded);
  Debug::Log("PlayerPrefs: the store " + path_ + " is open again");
  return true;
}

void PreferenceStore::Close() {
  if (db_) Save();
  db_.reset();
  values_.clear();
  unsaved_.clear();
  path_.clear();
  readOnly_ = false;
  writeFailing_ = false;
}

int PreferenceStore::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool PreferenceStore::HasKey(const std::string& key) const { return values_.count(key) != 0; }

bool PreferenceStore::Failed(const std::string& key, const std::string& what) {
  if (!key.empty()) unsaved_.insert(key);
  ReportWriteFailure(what);
  return false;
}

bool PreferenceStore::SetInt(const std::string& key, int value) {
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    // The file already holds this value unless its last write failed.
    if (it->second == value && (unsaved_.empty() || !unsaved_.count(key))) return true;
    it->second = value;
  }
  if (path_.empty()) return true;
  if (!db_ && !Reconnect()) return Failed(key, "could not store \"" + key + "\"");
  if (readOnly_) return Failed(key, "could not store \"" + key + "\"");
  if (!WriteValue(key, value)) return Failed(key, "could not store \"" + key + "\"");
  if (!unsaved_.empty()) unsaved_.erase(key);
  return Flush();
}

void PreferenceStore::DeleteKey(const std::string& key) {
  values_.erase(key);
  if (path_.empty()) return;
  if (!db_ && !Reconnect()) {
    Failed(key, "could not delete \"" + key + "\"");
    return;
  }
  if (readOnly_ || !WriteDelete(key)) {
    Failed(key, "could not delete \"" + key + "\"");
    return;
  }
  if (!unsaved_.empty()) unsaved_.erase(key);
  Flush();
}

void PreferenceStore::DeleteAll() {
  values_.clear();
  if (path_.empty()) return;
  if (!db_ && !Reconnect()) {
    // Every key that was set meanwhile stays unwritten; the file's own keys are unknown.
    Failed("", "could not delete every key");
    return;
  }
  values_.clear();
  unsaved_.clear();
  if (!readOnly_ && db_->Run(db_->eraseAll)) {
    writeFailing_ = false;
    lastError_.clear();
    return;
  }
  // Nothing in memory any more: remember the rows on disk as deletes to retry.
  sqlite3_stmt* select = nullptr;
  if (sqlite3_prepare_v2(db_->db, kSelect, -1, &select, nullptr) == SQLITE_OK)
    while (sqlite3_step(select) == SQLITE_ROW)
      if (const char* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0))) unsaved_.insert(k);
  sqlite3_finalize(select);
  Failed("", "could not delete every key");
}

// Writes what failed before; true when nothing is left unwritten.
bool PreferenceStore::Flush() {
  for (auto it = unsaved_.begin(); it != unsaved_.end();) {
    auto value = values_.find(*it);
    bool ok = value != values_.end() ? WriteValue(*it, value->second) : WriteDelete(*it);
    if (!ok) return Failed("", std::to_string(unsaved_.size()) + " value(s) could still not be written");
    it = unsaved_.erase(it);
  }
  if (writeFailing_) Debug::Log("PlayerPrefs: writes to " + path_ + " succeed again");
  writeFailing_ = false;
  if (!readOnly_) lastError_.clear();
  return true;
}

bool PreferenceStore::WriteValue(const std::string& key, int value) {
  sqlite3_bind_text(db_->upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  sqlite3_bind_int(db_->upsert, 2, value);
  if (db_->Run(db_->upsert)) return true;
  lastError_ = db_->error();
  return false;
}

bool PreferenceStore::WriteDelete(const std::string& key) {
  sqlite3_bind_text(db_->erase, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
  if (db_->Run(db_->erase)) return true;
  lastError_ = db_->error();
  return false;
}

void PreferenceStore::ReportWriteFailure(const std::string& what) {
  if (readOnly_) lastError_ = "the store " + path_ + " is read-only";
  // One report per run of failures, so a full disk does not flood the log every frame.
  if (writeFailing_) return;
  writeFailing_ = true;
  Report("PlayerPrefs: " + what + " in " + path_ + " (" + lastError_ +
         "); the value is kept in memory and written again on the next change or Save");
}

bool PreferenceStore::Save() {
  if (path_.empty()) return true;
  if (!db_ && !Reconnect()) return unsaved_.empty() ? true : Failed("", "could not write the store");
  if (readOnly_) return unsaved_.empty();
  if (!unsaved_.empty() && !Flush()) return false;
  // A passive checkpoint never waits for other connections; it syncs the WAL first and the
  // main file after, so what is checkpointed survives a power loss.
  int logFrames = 0, checkpointed = 0;
  sqlite3_wal_checkpoint_v2(db_->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &checkpointed);
  return true;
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
