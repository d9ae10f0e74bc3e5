#pragma once
// The saved-progress store: named 32-bit signed integers that survive restarts.
//
// - Every key is held in memory: a read is one hash lookup, with no allocation for a
//   string_view key; a key never written reads 0.
// - A write updates memory at once and queues the change for a background writer, which
//   commits queued changes to SQLite (WAL) in batches at least every 100 ms. A write
//   never waits for the disk.
// - flush() blocks until everything written so far is committed (the engine calls it on
//   app pause, quit and scene load).
// - A stored value of another kind (a REAL, a TEXT) reads as 0 and one past the 32-bit range
//   is clamped, each with one warning naming the key; every other key is kept.
// - A damaged or foreign database file is renamed aside (FILE.damaged-N, with its -wal and
//   -journal side files as FILE.damaged-N-wal...; N grows, an older one is never replaced),
//   one error line naming the file is logged, and the store starts empty.
// - A store written by a newer format is left untouched; one that can be read but not
//   written (a read-only folder, file or mount) is read. Either way one error line says so
//   and this run's progress is kept in memory only.
// - One store per data folder: while a process has it open, another process's open() is
//   refused with one error line and that process keeps its progress in memory only. When
//   the lock file cannot be made or locked at all, open() reads the saved progress but never
//   writes (one error line), since it could not keep a second process out.
// - A commit that fails (a full disk) is logged once until commits succeed again; the
//   changes stay queued and are tried again, and saved() tells the truth meanwhile.
// - A kill loses at most the writes of the last batch interval; a batch is one transaction,
//   so a reopened store always shows the state between two writes, never a mix.
// Keys always travel as bound SQL parameters.
//
// Use the store from one thread (the main thread). The writer thread never touches the
// in-memory keys: it only sees the queued changes, so a read takes no lock at all.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class PrefsStore {
 public:
  PrefsStore();
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// The process-wide store that game code reads and writes.
  static PrefsStore& global();

  /// Opens (creating if needed) `dir/progress.db`, replaces the keys in memory with the ones
  /// in the file and starts the writer. An already open store is closed first. Returns false
  /// only when the folder or file cannot be used at all (logged); the store then starts
  /// empty and works in memory only.
  bool open(const std::filesystem::path& dir);
  /// Commits everything written so far and stops the writer. Reads and writes still work,
  /// in memory only, until the next open().
  void close();
  bool isOpen() const;
  /// The open database file; empty while the store is not open.
  std::filesystem::path databasePath() const;
  /// The folder the last open() was given, also when it fell back to memory (every file the
  /// game writes goes there); empty before the first open().
  std::filesystem::path dataDir() const;
  /// Flushes, then tells whether everything written so far is on disk: false while the
  /// store works in memory only or its last commit failed.
  bool saved();

  std::int32_t getInt(std::string_view key) const;
  void setInt(std::string_view key, std::int32_t value);
  bool hasKey(std::string_view key) const;
  /// Every key and value, sorted by key.
  std::vector<std::pair<std::string, std::int32_t>> all() const;
  /// Forgets every key in memory and on disk.
  void clear();

  /// Blocks until every write made so far is committed (or its commit failed, which is
  /// logged here, on the calling thread; the changes stay queued and are tried again).
  void flush();

  /// What the writer has done since this store was made (diagnostics and benchmarks).
  struct WriterStats {
    std::uint64_t batches = 0;  // committed transactions
    std::uint64_t rows = 0;     // key rows written; repeated writes of a key in one batch count once
    double busySeconds = 0;     // time spent committing
  };
  WriterStats writerStats() const;

  /// Called on the calling thread after every setInt (the scenario runner traces them).
  void setWriteListener(std::function<void(std::string_view key, std::int32_t value)> listener);

  /// The default data folder: $ORE_ISLES_DATA, else $XDG_DATA_HOME/oreisles, else
  /// ~/.local/share/oreisles.
  static std::filesystem::path defaultDataDir();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The global store, for brevity in game code.
inline PrefsStore& prefs() { return PrefsStore::global(); }

}  // namespace engine
