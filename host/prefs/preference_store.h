#pragma once
// PreferenceStore: the player's progress, 32-bit integers under text keys.
// Reads come from memory; every change is written through to SQLite in WAL mode before the
// call returns, so a process that is killed right after a SetInt still has the value on disk.
// One store per engine, reached by game code through the PlayerPrefs facade.
// Main thread only, like every game-facing service.
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "host/engine.h"

namespace host {

class PreferenceStore : public Service {
 public:
  PreferenceStore();                                  // an empty in-memory store
  explicit PreferenceStore(const std::string& path);  // Open(path)
  ~PreferenceStore() override;
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  static PreferenceStore& Get();   // the current engine's
  static PreferenceStore* Find();  // null without an engine or store

  // "" or ":memory:" = in-memory store (tests). The folder of a file store is created when
  // missing. Opening waits for another process's lock rather than giving up. Only a file SQLite
  // finds corrupt, that is not a database, or that holds another layout than ours is moved aside
  // as "<file>.corrupt-<YYYYmmdd-HHMMSS>" (never deleted, and before anything is written to it),
  // reported (log error and stderr) and replaced by an empty store. A store that may be read but
  // not written (read-only file or folder) opens read-only with its values, and says so.
  // Returns false when the store cannot be opened at all (no permission, not a file, locked for
  // too long, folder missing): that is reported, nothing is moved, values set later stay in
  // memory, and every later write tries to open the store again.
  bool Open(const std::string& path);
  // Flushes and closes the file; the store becomes an empty in-memory one.
  void Close();

  int GetInt(const std::string& key, int defaultValue = 0) const;
  // True when the change reached the file (or the store is in memory by choice). On false the
  // value is kept in memory, retried on the next write or Save, and `lastError()` says why;
  // the failure is logged once per run of failures.
  bool SetInt(const std::string& key, int value);
  bool HasKey(const std::string& key) const;
  // Like SetInt; a delete that did not reach the file shows in unsavedCount() and lastError().
  void DeleteKey(const std::string& key);
  void DeleteAll();
  // Explicit flush: retries any write that failed, then checkpoints the WAL into the main
  // file with a sync, so the values also survive a power loss. False while writes still fail.
  bool Save();
  // The checkpoint of Save for the store file at `path`, through a connection of its own, so it
  // is safe from any thread while the store itself goes on being used on the main thread (SQLite
  // keeps connections apart). Every value already written reaches the main file, synced; writes
  // that failed stay in the store's memory for its next Save. False when the file cannot be
  // opened, is not a write-ahead-logged store, or not all of its log could be checkpointed
  // (nothing is created).
  static bool CheckpointFile(const std::string& path);
  std::vector<std::pair<std::string, int>> All() const;  // sorted by key

  // The file in use, or wanted when it could not be opened; "" for an in-memory store.
  const std::string& path() const { return path_; }
  bool inMemory() const { return db_ == nullptr; }
  // Opened, but only for reading (changes are not kept).
  bool readOnly() const { return readOnly_; }
  // A file store that is open (for reading at least), or a store in memory by choice.
  bool available() const { return path_.empty() || db_ != nullptr; }
  // Why the last open or write failed ("" when it did not).
  const std::string& lastError() const { return lastError_; }
  // Where the last Open moved a corrupt file ("" when it did not).
  const std::string& movedAsidePath() const { return movedAside_; }
  // Keys whose last write did not reach the file (kept in memory, retried by Save).
  size_t unsavedCount() const { return unsaved_.size(); }

 private:
  struct Database;
  enum class LoadResult { Ok, Corrupt, Unavailable };
  using Values = std::unordered_map<std::string, int>;
  LoadResult Load(const std::string& path, Values& loaded, std::string& why);
  LoadResult LoadWith(const std::string& path, bool readOnly, bool immutable, Values& loaded, std::string& why);
  // Opens the wanted file again after a failed open, keeping what was set meanwhile.
  bool Reconnect();
  bool Flush();
  bool WriteValue(const std::string& key, int value);
  bool WriteDelete(const std::string& key);
  bool Failed(const std::string& key, const std::string& what);
  void ReportWriteFailure(const std::string& what);

  std::unique_ptr<Database> db_;
  std::unordered_map<std::string, int> values_;
  std::set<std::string> unsaved_;  // writes (or deletes) that failed
  std::string path_;
  std::string movedAside_;
  std::string lastError_;
  bool readOnly_ = false;
  int lastCode_ = 0;           // SQLite's code for the last failed open step
  bool writeFailing_ = false;  // reported once per run of failures
};

}  // namespace host
