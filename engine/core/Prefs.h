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
// - A damaged or foreign database file is renamed aside (FILE.damaged-N), one error line
//   is logged, and the store starts empty.
// Keys always travel as bound SQL parameters.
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

  /// Opens (creating if needed) `dir/progress.db`, loads every key and starts the writer.
  /// An already open store is flushed and closed first. Returns false only when the folder
  /// cannot be used at all; the store then works in memory only.
  bool open(const std::filesystem::path& dir);
  /// Flushes and stops the writer. Reads and writes still work, in memory only.
  void close();
  bool isOpen() const;
  std::filesystem::path databasePath() const;

  std::int32_t getInt(std::string_view key) const;
  void setInt(std::string_view key, std::int32_t value);
  bool hasKey(std::string_view key) const;
  /// Every key and value, sorted by key.
  std::vector<std::pair<std::string, std::int32_t>> all() const;
  /// Forgets every key in memory and on disk.
  void clear();

  /// Blocks until every write made so far is committed.
  void flush();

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
