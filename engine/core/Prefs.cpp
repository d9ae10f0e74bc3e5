#include "engine/core/Prefs.h"

#include <fcntl.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kFileName = "progress.db";
constexpr const char* kLockName = "progress.lock";
// Marks the file as ours in the SQLite header ("ORIS"), next to the schema version.
constexpr std::int64_t kApplicationId = 0x4F524953;
constexpr std::int64_t kSchemaVersion = 1;
// Leaves room for the commit itself inside the promised 100 ms of loss on a kill.
constexpr auto kBatchInterval = std::chrono::milliseconds(50);
// The side files SQLite keeps next to a database, moved aside together with it.
constexpr const char* kSideFiles[] = {"-wal", "-journal"};

struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};
using KeyMap = std::unordered_map<std::string, std::int32_t, StringHash, std::equal_to<>>;

// SQLite takes its memory from the block pool's shared classes, so that the writer's commits
// during play reuse blocks instead of calling the C heap. Set once, before SQLite starts; if
// something started it before, it keeps the C heap.
void useBlockPoolForSqlite() {
  static const bool done = [] {
    if (!blocks::pooled()) return false;
    static const sqlite3_mem_methods methods = {
        [](int n) { return blocks::takeShared(static_cast<std::size_t>(n)); },
        [](void* p) { blocks::give(p); },
        [](void* p, int n) -> void* {
          if (!p) return blocks::takeShared(static_cast<std::size_t>(n));
          const std::size_t had = blocks::inPool(p) ? blocks::sizeOf(p) : malloc_usable_size(p);
          if (static_cast<std::size_t>(n) <= had) return p;
          void* q = blocks::takeShared(static_cast<std::size_t>(n));
          if (!q) return nullptr;
          std::memcpy(q, p, had);
          blocks::give(p);
          return q;
        },
        [](void* p) {
          return static_cast<int>(blocks::inPool(p) ? blocks::sizeOf(p) : malloc_usable_size(p));
        },
        [](int n) {
          return static_cast<int>((blocks::blockSize(static_cast<std::size_t>(n)) + 7) & ~std::size_t{7});
        },
        [](void*) { return SQLITE_OK; },
        [](void*) {},
        nullptr};
    return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
  }();
  (void)done;
}

void put(KeyMap& map, std::string_view key, std::int32_t value) {
  auto it = map.find(key);
  if (it == map.end())
    map.emplace(std::string(key), value);
  else
    it->second = value;
}

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;
struct StmtFinalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalize>;

int prepare(sqlite3* db, const char* sql, Stmt& out, unsigned flags = 0) {
  sqlite3_stmt* s = nullptr;
  const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &s, nullptr);
  out.reset(s);
  return rc;
}

// Reads the one integer a pragma answers.
int readInt(sqlite3* db, const char* sql, std::int64_t& out) {
  Stmt s;
  int rc = prepare(db, sql, s);
  if (rc != SQLITE_OK) return rc;
  rc = sqlite3_step(s.get());
  if (rc == SQLITE_ROW) {
    out = sqlite3_column_int64(s.get(), 0);
    return SQLITE_OK;
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Runs one statement, ignoring any rows it answers.
int run(sqlite3_stmt* s) {
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
  }
  sqlite3_reset(s);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// What an existing file turned out to be.
enum class Verdict {
  Ours,      // our database, keys loaded
  Fresh,     // an empty database: a new file, or one created but never given the schema
  SetAside,  // damaged, or another program's database
  Newer,     // written by a newer format: left untouched for the build that wrote it
  Unusable,  // cannot be read at all (permissions, I/O); left untouched
};

struct Inspection {
  Verdict verdict = Verdict::Ours;
  std::string reason;
  KeyMap values;
};

Inspection failed(sqlite3* db, int rc) {
  const int primary = rc & 0xff;
  const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
  return {damaged ? Verdict::SetAside : Verdict::Unusable, sqlite3_errmsg(db), {}};
}

Inspection setAside(std::string reason) { return {Verdict::SetAside, std::move(reason), {}}; }

Inspection inspect(sqlite3* db, const fs::path& path) {
  std::int64_t applicationId = 0, version = 0, objects = 0;
  if (int rc = readInt(db, "PRAGMA application_id", applicationId); rc != SQLITE_OK) return failed(db, rc);
  if (int rc = readInt(db, "PRAGMA user_version", version); rc != SQLITE_OK) return failed(db, rc);
  if (int rc = readInt(db, "SELECT count(*) FROM sqlite_schema", objects); rc != SQLITE_OK)
    return failed(db, rc);
  if (applicationId == 0 && version == 0 && objects == 0) return {Verdict::Fresh, {}, {}};
  if (applicationId != kApplicationId)
    return setAside(fmt::format("not a saved-progress database (application id {:#010x})", applicationId));
  if (version > kSchemaVersion)
    return {Verdict::Newer,
            fmt::format("saved by a newer version (format {}, this one reads {})", version, kSchemaVersion),
            {}};
  if (version != kSchemaVersion)
    return setAside(fmt::format("saved-progress format {} is not the supported {}", version, kSchemaVersion));

  Stmt check;
  if (int rc = prepare(db, "PRAGMA integrity_check(1)", check); rc != SQLITE_OK) return failed(db, rc);
  const int rc = sqlite3_step(check.get());
  if (rc != SQLITE_ROW) return failed(db, rc);
  const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
  if (!verdict || std::string_view(verdict) != "ok") {
    std::string problem = verdict ? verdict : "?";
    std::replace(problem.begin(), problem.end(), '\n', ' ');
    return setAside("damaged: " + problem);
  }

  Inspection out;
  Stmt rows;
  if (prepare(db, "SELECT key, value, typeof(key), typeof(value) FROM prefs", rows) != SQLITE_OK)
    return setAside(fmt::format("no progress table: {}", sqlite3_errmsg(db)));
  // One bad row costs that key alone: a value of another kind reads as the key's default
  // (0, as if never written) and one past the 32-bit range is clamped, each with one
  // warning naming the key; every other key, LEVEL among them, is kept. The row itself
  // stays until the game writes the key again.
  int step;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    const std::string_view keyType = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 2));
    const std::string_view valueType = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 3));
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(rows.get(), 0));
    const std::string_view key_view(key ? key : "", static_cast<size_t>(sqlite3_column_bytes(rows.get(), 0)));
    if (keyType != "text") {
      log::warning("{}: a key stored as {} (\"{}\") names nothing; ignored", path.string(), keyType,
                   key_view);
      continue;
    }
    if (valueType != "integer") {
      log::warning("{}: key \"{}\" holds a {}, not a whole number; read as 0", path.string(), key_view,
                   valueType);
      continue;
    }
    const std::int64_t value = sqlite3_column_int64(rows.get(), 1);
    const std::int64_t clamped = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                          std::numeric_limits<std::int32_t>::max());
    if (clamped != value)
      log::warning("{}: key \"{}\" holds {}, past the 32-bit range; read as {}", path.string(), key_view,
                   value, clamped);
    out.values.emplace(std::string(key_view), static_cast<std::int32_t>(clamped));
  }
  if (step != SQLITE_DONE) return failed(db, step);
  return out;
}

// The damaged-N number after every one already in the folder, so no older one is replaced.
int nextDamagedNumber(const fs::path& file) {
  const std::string prefix = file.filename().string() + ".damaged-";
  int highest = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* digits = name.c_str() + prefix.size();
    char* end = nullptr;
    const long n = std::strtol(digits, &end, 10);
    if (end != digits && n > highest && n < std::numeric_limits<int>::max()) highest = static_cast<int>(n);
  }
  return highest + 1;
}

// A set of queued changes: an optional "forget everything" followed by the latest value of
// every key written since.
struct Batch {
  bool clearFirst = false;
  KeyMap changes;
  bool empty() const { return !clearFirst && changes.empty(); }
};

#ifdef __EMSCRIPTEN__
// A page without cross-origin isolation has no threads: every change is committed where it
// is queued, into the in-memory file system that the page copies to IndexedDB.
struct InlineWriter {
  bool running = false;
  bool joinable() const { return running; }
  void join() { running = false; }
};
using WriterThread = InlineWriter;
#else
using WriterThread = std::thread;
#endif

}  // namespace

struct PrefsStore::Impl {
  // Main thread only.
  KeyMap values;
  std::function<void(std::string_view, std::int32_t)> listener;
  fs::path file;
  WriterThread writer;

  // The connection: used by the opening thread until the writer starts, then by the writer
  // alone until it is joined.
  Db db;
  Stmt begin, commit, rollback, upsert, removeAll;

  // Shared with the writer, under `mutex`. `queued` counts changes handed to the writer,
  // `settled` those whose commit has finished (or failed): flush waits for settled >= queued.
  mutable std::mutex mutex;
  std::condition_variable wake;    // the writer waits here
  std::condition_variable settle;  // flush waits here
  Batch pending;
  Clock::time_point pendingSince;
  std::uint64_t queued = 0;
  std::uint64_t settled = 0;
  bool flushWanted = false;
  bool stopping = false;
  std::string writeError;      // the last failed commit, logged by the next flush or close
  bool failing = false;        // the last commit failed (cleared by one that succeeds)
  std::uint64_t attempts = 0;  // commits tried
  WriterStats stats;

  // Main thread only.
  fs::path dataDir;
  int lock = -1;                 // the open lock file, held while the store is open
  bool failureReported = false;  // one line per run of failing commits, not one per flush
  void releaseLock() {
    if (lock >= 0) ::close(lock);
    lock = -1;
  }

  bool startDatabase(const fs::path& path);
  bool readOnly(const fs::path& path, const std::string& why);
  bool configure(bool fresh);
  bool moveAside(const fs::path& path, const std::string& reason);
  void closeDatabase(bool checkpoint);

  template <class Change>
  void queue(Change&& change) {
    bool wasEmpty;
    {
      std::lock_guard lock(mutex);
      wasEmpty = pending.empty();
      if (wasEmpty) pendingSince = Clock::now();
      change(pending);
      ++queued;
    }
    // The writer sleeps on an empty queue; while it counts down a batch it needs no news.
    if (wasEmpty) wake.notify_one();
#ifdef __EMSCRIPTEN__
    commitInline();
#endif
  }
#ifdef __EMSCRIPTEN__
  void commitInline() {
    Batch batch;
    std::swap(batch, pending);
    std::string error;
    const bool ok = commitBatch(batch, error);
    ++attempts;
    failing = !ok;
    if (ok) {
      ++stats.batches;
      stats.rows += batch.changes.size();
    } else {
      writeError = error;  // kept queued: tried again with the next change or flush
      pending = std::move(batch);
    }
    settled = queued;
  }
#endif
  void runWriter();
  bool commitBatch(const Batch& batch, std::string& error);
  void reportWriteError(bool closing = false);
};

bool PrefsStore::Impl::configure(bool fresh) {
  sqlite3* d = db.get();
  Stmt mode;
  if (prepare(d, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK || sqlite3_step(mode.get()) != SQLITE_ROW)
    return false;
  const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
  if (!answer || std::string_view(answer) != "wal")
    log::warning("{}: write-ahead logging unavailable, using journal mode {}", file.string(),
                 answer ? answer : "?");
  mode.reset();
  // In WAL mode NORMAL keeps every commit through a process kill; only a power cut may drop
  // the last few, and never damages the file.
  if (sqlite3_exec(d, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  if (fresh) {
    static const std::string schema = fmt::format(
        "BEGIN IMMEDIATE;"
        "PRAGMA application_id={};"
        "PRAGMA user_version={};"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "COMMIT;",
        kApplicationId, kSchemaVersion);
    if (sqlite3_exec(d, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  }
  const unsigned keep = SQLITE_PREPARE_PERSISTENT;
  return prepare(d, "BEGIN IMMEDIATE", begin, keep) == SQLITE_OK &&
         prepare(d, "COMMIT", commit, keep) == SQLITE_OK &&
         prepare(d, "ROLLBACK", rollback, keep) == SQLITE_OK &&
         prepare(d,
                 "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                 "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                 upsert, keep) == SQLITE_OK &&
         prepare(d, "DELETE FROM prefs", removeAll, keep) == SQLITE_OK;
}

void PrefsStore::Impl::closeDatabase(bool checkpoint) {
  begin.reset();
  commit.reset();
  rollback.reset();
  upsert.reset();
  removeAll.reset();
  // A rejected file is kept exactly as found: no checkpoint folds its log into it.
  if (db && !checkpoint) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  db.reset();
}

bool PrefsStore::Impl::moveAside(const fs::path& path, const std::string& reason) {
  const int n = nextDamagedNumber(path);
  const fs::path target = path.string() + ".damaged-" + std::to_string(n);
  std::error_code ec;
  fs::rename(path, target, ec);
  if (ec) {
    log::error("{}: {}; cannot move it aside ({}); progress is kept in memory only", path.string(), reason,
               ec.message());
    return false;
  }
  // A log left beside the new file would be replayed into it, so a side file that cannot
  // move keeps the store off the disk.
  for (const char* side : kSideFiles) {
    const fs::path from = path.string() + side;
    if (!fs::exists(from, ec)) continue;
    // Opening the file to look at it may have made an empty log; that holds nothing to keep.
    if (fs::file_size(from, ec) == 0 && !ec)
      fs::remove(from, ec);
    else
      fs::rename(from, target.string() + side, ec);
    if (ec) {
      log::error("{}: {}; kept as {}, but cannot move {} aside ({}); progress is kept in memory only",
                 path.string(), reason, target.filename().string(), from.filename().string(), ec.message());
      return false;
    }
  }
  // The shared-memory index only describes the log that just moved; SQLite rebuilds it.
  fs::remove(path.string() + "-shm", ec);
  log::error("{}: {}; kept as {}, starting from defaults", path.string(), reason, target.filename().string());
  return true;
}

bool PrefsStore::Impl::startDatabase(const fs::path& path) {
  useBlockPoolForSqlite();
  for (int attempt = 0; attempt < 2; ++attempt) {
    sqlite3* raw = nullptr;
    // A link in place of the database would have progress written wherever it points.
    const int rc = sqlite3_open_v2(
        path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    db.reset(raw);
    if (rc != SQLITE_OK) {
      closeDatabase(false);
      return readOnly(path, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    }
    sqlite3_extended_result_codes(raw, 1);
    sqlite3_busy_timeout(raw, 2000);
    Inspection found = inspect(raw, path);
    switch (found.verdict) {
      case Verdict::Ours:
      case Verdict::Fresh:
        if (sqlite3_db_readonly(raw, "main") == 1 || !configure(found.verdict == Verdict::Fresh)) {
          const std::string why =
              sqlite3_db_readonly(raw, "main") == 1 ? "the file is read-only" : sqlite3_errmsg(raw);
          closeDatabase(false);
          return readOnly(path, why);
        }
        values = std::move(found.values);
        return true;
      case Verdict::SetAside:
        closeDatabase(false);
        if (attempt > 0) {
          log::error("{}: {} right after a new file was made; progress is kept in memory only", path.string(),
                     found.reason);
          return false;
        }
        if (!moveAside(path, found.reason)) return false;
        break;
      case Verdict::Newer:
        log::error("{}: {}; the file is left as it is and progress is kept in memory only", path.string(),
                   found.reason);
        closeDatabase(false);
        return false;
      case Verdict::Unusable:
        closeDatabase(false);
        return readOnly(path, found.reason);
    }
  }
  return false;
}

bool PrefsStore::Impl::readOnly(const fs::path& path, const std::string& why) {
  // A store that can be read but not written (a read-only folder or mount) still holds the
  // player's progress: it is read as it stands, and this run's progress stays in memory.
  useBlockPoolForSqlite();
  sqlite3* raw = nullptr;
  const std::string uri = "file:" + path.string() + "?immutable=1";
  if (sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                      nullptr) == SQLITE_OK) {
    db.reset(raw);
    Inspection found = inspect(raw, path);
    closeDatabase(false);
    if (found.verdict == Verdict::Ours) {
      values = std::move(found.values);
      log::error(
          "{}: cannot save progress ({}); the saved progress is read and this run's is kept in memory only",
          path.string(), why);
      return false;
    }
  } else {
    db.reset(raw);
    closeDatabase(false);
  }
  log::error("{}: cannot open: {}; progress is kept in memory only", path.string(), why);
  return false;
}

bool PrefsStore::Impl::commitBatch(const Batch& batch, std::string& error) {
  sqlite3* d = db.get();
  int rc = run(begin.get());
  if (rc == SQLITE_OK && batch.clearFirst) rc = run(removeAll.get());
  for (auto it = batch.changes.begin(); rc == SQLITE_OK && it != batch.changes.end(); ++it) {
    sqlite3_bind_text(upsert.get(), 1, it->first.data(), static_cast<int>(it->first.size()), SQLITE_STATIC);
    sqlite3_bind_int(upsert.get(), 2, it->second);
    rc = run(upsert.get());
  }
  sqlite3_clear_bindings(upsert.get());
  if (rc == SQLITE_OK) rc = run(commit.get());
  if (rc == SQLITE_OK) return true;
  error = sqlite3_errmsg(d);
  if (!sqlite3_get_autocommit(d)) run(rollback.get());
  return false;
}

void PrefsStore::Impl::runWriter() {
  Batch batch;
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [&] { return stopping || flushWanted || !pending.empty(); });
    if (!stopping && !flushWanted)
      wake.wait_until(lock, pendingSince + kBatchInterval, [&] { return stopping || flushWanted; });
    flushWanted = false;
    if (pending.empty()) {
      if (stopping) return;
      continue;
    }
    std::swap(batch, pending);
    const std::uint64_t taken = queued;
    lock.unlock();

    const auto started = Clock::now();
    std::string error;
    const bool ok = commitBatch(batch, error);
    const std::chrono::duration<double> spent = Clock::now() - started;

    lock.lock();
    stats.busySeconds += spent.count();
    ++attempts;
    failing = !ok;
    if (ok) {
      ++stats.batches;
      stats.rows += batch.changes.size();
    } else if (stopping) {
      writeError =
          fmt::format("{}; {} changes are lost", error, batch.changes.size() + (batch.clearFirst ? 1 : 0));
    } else {
      writeError = error;
      // Put the batch back under the newer queued changes; it is tried again next batch. A
      // newer clear makes the failed batch moot.
      if (!pending.clearFirst) {
        for (auto& [key, value] : pending.changes) batch.changes.insert_or_assign(key, value);
        std::swap(pending.changes, batch.changes);
        pending.clearFirst = batch.clearFirst;
      }
      pendingSince = Clock::now();
    }
    settled = taken;
    settle.notify_all();
    if (stopping && !ok) return;
    // Freeing thousands of keys takes a while: not while a write may be waiting to queue.
    lock.unlock();
    batch.clearFirst = false;
    batch.changes.clear();
    lock.lock();
  }
}

void PrefsStore::Impl::reportWriteError(bool closing) {
  std::string error;
  bool stillFailing;
  {
    std::lock_guard guard(mutex);
    error.swap(writeError);
    stillFailing = failing;
  }
  if (!stillFailing) failureReported = false;
  if (closing && !error.empty()) return log::error("{}: cannot save progress: {}", file.string(), error);
  if (error.empty() || (failureReported && stillFailing)) return;
  failureReported = stillFailing;
  log::error("{}: cannot save progress: {}{}", file.string(), error,
             stillFailing ? "; progress is kept in memory and saving is tried again" : "");
}

PrefsStore::PrefsStore() : impl_(std::make_unique<Impl>()) {}
PrefsStore::~PrefsStore() { close(); }

PrefsStore& PrefsStore::global() {
  static PrefsStore store;
  return store;
}

bool PrefsStore::open(const std::filesystem::path& dir) {
  close();
  Impl& m = *impl_;
  m.values.clear();
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) {
    log::error("{}: cannot create the saved-progress folder: {}; progress is kept in memory only",
               dir.string(), ec.message());
    return false;
  }
  m.dataDir = dir;
  // Two game processes writing one store would race to make it and overwrite each other's
  // progress: the second one is refused while the first holds the lock. The lock belongs to
  // the process (a record lock), so stores of one process (tests, tools) share the folder.
  const fs::path lockPath = dir / kLockName;
  m.lock = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (m.lock >= 0 && ::fcntl(m.lock, F_SETLK, &whole) != 0) {
    const int why = errno;
    ::close(m.lock);
    m.lock = -1;
    if (why == EACCES || why == EAGAIN) {
      log::error("{}: in use by another game process; progress of this run is kept in memory only",
                 (dir / kFileName).string());
      return false;
    }
    errno = why;
  }
  // A lock that cannot be made or taken (a folder in its place, a read-only folder, a file
  // system without record locks) cannot keep a second process out, so this one never
  // writes: it reads the saved progress and keeps its own in memory, with one line.
  if (m.lock < 0) {
    const std::string why = fmt::format("{} cannot be made or locked ({})", kLockName, std::strerror(errno));
    m.readOnly(dir / kFileName, why);
    return false;
  }
  m.file = dir / kFileName;
  if (!m.startDatabase(m.file)) {
    m.file.clear();
    m.releaseLock();
    return false;
  }
  m.failing = false;
#ifdef __EMSCRIPTEN__
  m.writer.running = true;
#else
  m.writer = std::thread([&m] { m.runWriter(); });
#endif
  return true;
}

void PrefsStore::close() {
  Impl& m = *impl_;
  if (!m.writer.joinable()) return;
  {
    std::lock_guard lock(m.mutex);
    m.stopping = true;
  }
  m.wake.notify_one();
  m.writer.join();
  m.reportWriteError(true);
  m.closeDatabase(true);
  m.file.clear();
  m.releaseLock();
  std::lock_guard lock(m.mutex);
  m.stopping = false;
  m.pending = Batch{};
  m.queued = m.settled = 0;
}

bool PrefsStore::isOpen() const { return impl_->writer.joinable(); }
std::filesystem::path PrefsStore::dataDir() const { return impl_->dataDir; }

bool PrefsStore::saved() {
  flush();
  if (!isOpen()) return false;
  std::lock_guard guard(impl_->mutex);
  return !impl_->failing && impl_->pending.empty();
}
std::filesystem::path PrefsStore::databasePath() const { return impl_->file; }

std::int32_t PrefsStore::getInt(std::string_view key) const {
  auto it = impl_->values.find(key);
  return it == impl_->values.end() ? 0 : it->second;
}

void PrefsStore::setInt(std::string_view key, std::int32_t value) {
  Impl& m = *impl_;
  put(m.values, key, value);
  if (m.writer.joinable()) m.queue([&](Batch& b) { put(b.changes, key, value); });
  if (m.listener) m.listener(key, value);
}

bool PrefsStore::hasKey(std::string_view key) const { return impl_->values.find(key) != impl_->values.end(); }

std::vector<std::pair<std::string, std::int32_t>> PrefsStore::all() const {
  std::vector<std::pair<std::string, std::int32_t>> out(impl_->values.begin(), impl_->values.end());
  std::sort(out.begin(), out.end());
  return out;
}

void PrefsStore::clear() {
  Impl& m = *impl_;
  m.values.clear();
  if (m.writer.joinable())
    m.queue([](Batch& b) {
      b.clearFirst = true;
      b.changes.clear();
    });
}

void PrefsStore::flush() {
  Impl& m = *impl_;
  if (!m.writer.joinable()) return;
#ifdef __EMSCRIPTEN__
  // Nothing to wait for: each change was tried where it was queued; a failed batch once more.
  if (!m.pending.empty()) m.commitInline();
  m.reportWriteError();
  return;
#endif
  {
    std::unique_lock lock(m.mutex);
    const std::uint64_t target = m.queued;
    // Changes put back by a failed commit are tried once more now, not only next batch.
    const bool retry = m.failing && !m.pending.empty();
    const std::uint64_t attempt = m.attempts;
    if (m.settled < target || retry) {
      m.flushWanted = true;
      m.wake.notify_one();
      m.settle.wait(lock, [&] { return m.settled >= target && (!retry || m.attempts > attempt); });
    }
  }
  m.reportWriteError();
}

PrefsStore::WriterStats PrefsStore::writerStats() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->stats;
}

void PrefsStore::setWriteListener(std::function<void(std::string_view, std::int32_t)> listener) {
  impl_->listener = std::move(listener);
}

std::filesystem::path PrefsStore::defaultDataDir() {
  if (const char* d = std::getenv("ORE_ISLES_DATA"); d && *d) return d;
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::filesystem::path(x) / "oreisles";
  if (const char* h = std::getenv("HOME"); h && *h) return std::filesystem::path(h) / ".local/share/oreisles";
  return "oreisles-data";
}

}  // namespace engine
