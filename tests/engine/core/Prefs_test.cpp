/*
 * Drives a PrefsStore through its public calls, then checks what a reopened store reads, which
 * bytes lie on disk and which lines were logged. A written value is readable from memory at once,
 * while an open store commits queued values in batches that flush(), saved() and close() wait for.
 * Most scenarios therefore write, close and reopen, because open() discards the keys in memory and
 * loads the file. PrefsTest gives a test its own folder and error list. The Damage and Unwritable
 * tables turn a good database into a bad one and feed parameterized tests, the first expecting a
 * fresh start, the second an untouched file.
 */
#include "engine/core/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <thread>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "support/Process.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<char>;

// A file that cannot be opened reads as empty, the same as an empty one, so a comparison proves a
// file exists only when the expected bytes are not empty.
Bytes readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Truncates and rewrites in place, following a link if the path is one. The stream closes on
// return, so the bytes are there for the next open.
void writeFile(const fs::path& p, const Bytes& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh folder per test and the error lines logged while the test runs.
class PrefsTest : public ::testing::Test {
 protected:
  // mkdtemp replaces the X's inside the string itself, so `pattern` holds the real name
  // afterwards. The log listener captures `this` and must be removed before the fixture goes away.
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ore-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    listener = engine::log::addListener([this](engine::log::Level level, std::string_view text) {
      if (level == engine::log::Level::Error) errors.emplace_back(text);
    });
    engine::log::setConsole(false);
  }
  // Stores local to a test body are already destroyed here, so nothing holds the folder's files
  // open. The error_code overload keeps a failed removal from throwing.
  void TearDown() override {
    engine::log::setConsole(true);
    engine::log::removeListener(listener);
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  fs::path db() const { return dir / "progress.db"; }

  // A closed database holding `keys` keys, large enough to span several pages.
  void makeDatabase(int keys) {
    // The 30-character prefix alone gives 9000 bytes for 300 keys, more than two 4096-byte pages.
    // A failed ASSERT in here returns from this helper, not from the calling test.
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(dir));
    for (int i = 0; i < keys; ++i) store.setInt("a_fairly_long_key_name_number_" + std::to_string(i), i);
    // Closing the last connection folds SQLite's write-ahead log into the main file, so callers
    // that read or damage progress.db work on the complete data.
    store.close();
  }

  fs::path dir;
  int listener = 0;
  std::vector<std::string> errors;
};

TEST_F(PrefsTest, KeysSurviveReopenAndMissingKeysReadZero) {
  // Neither level exists yet, so open() has to create both folders.
  const fs::path nested = dir / "deeper" / "data";
  // Bound as a parameter, a key like this is just text.
  const std::string hostile = "x'); DROP TABLE prefs; --\"";
  {
    // There is no flush or close in this block: the destructor has to commit what is still queued.
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(nested));
    EXPECT_TRUE(store.isOpen());
    EXPECT_EQ(store.databasePath(), nested / "progress.db");
    store.setInt("LEVEL", 3);
    store.setInt("LEVEL", 4);
    store.setInt("COIN", -17);
    store.setInt("min", std::numeric_limits<std::int32_t>::min());
    store.setInt("max", std::numeric_limits<std::int32_t>::max());
    store.setInt(hostile, 9);
    // The length is passed because a plain C string would end at the NUL: 3 letters, the NUL and 6
    // more letters make 10.
    store.setInt(std::string("nul\0inside", 10), 5);
    store.setInt("zero", 0);
    EXPECT_EQ(store.getInt("LEVEL"), 4);
  }
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(nested));
  EXPECT_EQ(store.getInt("LEVEL"), 4);
  EXPECT_EQ(store.getInt("COIN"), -17);
  EXPECT_EQ(store.getInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(store.getInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(store.getInt(hostile), 9);
  EXPECT_EQ(store.getInt(std::string("nul\0inside", 10)), 5);
  // Would find 5 if the key had been cut at its NUL on the way to disk or back.
  EXPECT_EQ(store.getInt("nul"), 0);
  // getInt gives 0 for a stored zero and for a missing key alike; hasKey tells them apart.
  EXPECT_TRUE(store.hasKey("zero"));
  EXPECT_EQ(store.getInt("level"), 0) << "keys are case-sensitive";
  EXPECT_EQ(store.getInt("never written"), 0);
  EXPECT_FALSE(store.hasKey("never written"));
  // Eight writes but seven keys, since LEVEL was written twice.
  EXPECT_EQ(store.all().size(), 7u);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsTest, FlushCommitsWhileTheStoreStaysOpen) {
  engine::PrefsStore writer;
  ASSERT_TRUE(writer.open(dir));
  writer.setInt("COIN", 120);
  writer.setInt("LEVEL", 2);
  writer.flush();
  // A second connection sees exactly what the first committed.
  engine::PrefsStore reader;
  // Both stores are in one process, which the folder's lock allows; another process would be
  // refused, as ASecondProcessOnTheFolderIsRefused shows.
  ASSERT_TRUE(reader.open(dir));
  // all() lists the pairs in key order, so the expected list is sorted whatever the order of the
  // writes.
  EXPECT_EQ(reader.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"COIN", 120}, {"LEVEL", 2}}));
  // The reader loads its keys in open(), so it has to close and open again to see the writer's
  // second commit.
  reader.close();
  writer.setInt("COIN", 121);
  writer.flush();
  ASSERT_TRUE(reader.open(dir));
  EXPECT_EQ(reader.getInt("COIN"), 121);
}

// SQLite's memory is the block pool's shared classes once a store opened, so the writer's
// commits reuse blocks; its sizes and reallocations stay SQLite's own.
TEST_F(PrefsTest, SqliteTakesItsMemoryFromTheSharedBlocks) {
  if (!engine::blocks::pooled()) GTEST_SKIP() << "the pool stands aside here (sanitizer build or web)";
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  // Allocates straight through SQLite after the open above, because the pool becomes SQLite's
  // allocator when a store opens.
  auto* p = static_cast<char*>(sqlite3_malloc(100));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(engine::blocks::inPool(p));
  EXPECT_GE(sqlite3_msize(p), 100u);
  std::memset(p, 7, 100);
  p = static_cast<char*>(sqlite3_realloc(p, 5000));
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(engine::blocks::inPool(p));
  // Byte 99 is the last one filled before the block grew from 100 to 5000 bytes, so it shows that
  // the move copied the whole old content.
  EXPECT_EQ(p[99], 7);
  sqlite3_free(p);
  auto* large = sqlite3_malloc(200000);  // past the largest class: the C heap
  ASSERT_NE(large, nullptr);
  EXPECT_FALSE(engine::blocks::inPool(large));
  // The size query must also work for a block outside the pool, as SQLite asks it without knowing
  // where a block came from.
  EXPECT_GE(sqlite3_msize(large), 200000u);
  sqlite3_free(large);
  store.setInt("COIN", 5);
  store.flush();
  EXPECT_EQ(store.getInt("COIN"), 5);
}

TEST_F(PrefsTest, RepeatedWritesOfAKeyCoalesceIntoOneRowPerBatch) {
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  for (int i = 1; i <= 10000; ++i) {
    store.setInt("a", i);
    store.setInt("b", -i);
  }
  store.flush();
  const auto stats = store.writerStats();
  EXPECT_GE(stats.batches, 1u);
  // With two keys, a batch holds at most two rows: 3 batches may write up to 6.
  EXPECT_LE(stats.rows, 2 * stats.batches);
  // The bound above would still hold for 10000 batches of two rows, that is 20000. This one
  // demands that some writes were merged.
  EXPECT_LT(stats.rows, 20000u);
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.getInt("a"), 10000);
  EXPECT_EQ(store.getInt("b"), -10000);
}

TEST_F(PrefsTest, ClearForgetsKeysOnDiskButKeepsLaterWrites) {
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  store.setInt("old", 1);
  store.flush();
  // Deliberately not flushed: clear() has to drop a value that may still be queued as well as the
  // row already committed.
  store.setInt("queued", 2);
  store.clear();
  // Queued after the clear, so it must reach the disk after it too; applied in the other order,
  // this key would be lost.
  store.setInt("new", 3);
  EXPECT_EQ(store.getInt("old"), 0);
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"new", 3}}));
}

TEST_F(PrefsTest, OpenReplacesTheKeysInMemoryWithTheFile) {
  engine::PrefsStore store;
  store.setInt("before", 1);  // not open: memory only
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.getInt("before"), 0);
  store.setInt("saved", 2);
  store.close();
  store.setInt("after", 3);  // closed: memory only again
  // close() ends saving but keeps the keys in memory, so a closed store still answers reads.
  EXPECT_EQ(store.getInt("saved"), 2);
  EXPECT_FALSE(store.isOpen());
  EXPECT_TRUE(store.databasePath().empty());
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"saved", 2}}));
}

TEST_F(PrefsTest, WriteListenerRunsOnTheWritingThreadAfterEachWrite) {
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  std::vector<std::pair<std::string, std::int32_t>> seen;
  std::thread::id thread;
  // Calls back into the store, so setInt must have stored the value, and must hold no lock that
  // getInt needs, by the time it runs the listener.
  store.setWriteListener([&](std::string_view key, std::int32_t value) {
    EXPECT_EQ(store.getInt(key), value) << "the new value is readable inside the listener";
    seen.emplace_back(key, value);
    thread = std::this_thread::get_id();
  });
  store.setInt("COIN", 5);
  store.setInt("COIN", 6);
  // Both writes of COIN are reported: merging repeated writes applies to rows on disk, not to the
  // listener.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::int32_t>>{{"COIN", 5}, {"COIN", 6}}));
  EXPECT_EQ(thread, std::this_thread::get_id());
}

TEST_F(PrefsTest, AnEmptyFileIsANewStoreNotADamagedOne) {
  // SQLite takes a zero-length file for an empty database, so this must not go down the path for
  // damaged files.
  writeFile(db(), {});
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  store.setInt("LEVEL", 2);
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.getInt("LEVEL"), 2);
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
}

TEST_F(PrefsTest, AFolderThatCannotBeMadeLeavesTheStoreInMemory) {
  // A regular file as the parent makes creating the folder fail for root too, so this test needs
  // no skip.
  writeFile(dir / "file", {'x'});
  engine::PrefsStore store;
  EXPECT_FALSE(store.open(dir / "file" / "sub"));
  EXPECT_FALSE(store.isOpen());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find((dir / "file" / "sub").string()), std::string::npos) << errors[0];
  store.setInt("COIN", 4);
  EXPECT_EQ(store.getInt("COIN"), 4);
  // Nothing can be committed here; the call has to return instead of waiting for a commit.
  store.flush();
}

// One way to spoil a database. The functions work on bytes in memory, so the test can later
// compare the file set aside with exactly what it wrote.
struct Damage {
  const char* name;
  // Turns the bytes of a good database into the bad file.
  Bytes (*make)(const Bytes& good);
};

// GoogleTest finds this by argument type and prints the case name in place of the struct's raw
// bytes.
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

// SQLite stores its header integers high byte first: 99 at offset 60 becomes 00 00 00 63 in hex.
// The caller makes sure that offset + 4 lies within the buffer.
void putBigEndian(Bytes& b, size_t offset, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[offset + static_cast<size_t>(i)] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
}

// The functions rely on more than 8192 good bytes, which the test asserts before calling them; the
// cut at 40 would otherwise run past the end.
const Damage kDamages[] = {
    {"truncated_to_half",
     [](const Bytes& g) { return Bytes(g.begin(), g.begin() + static_cast<long>(g.size() / 2)); }},
    {"truncated_inside_header", [](const Bytes& g) { return Bytes(g.begin(), g.begin() + 40); }},
    {"zeroed", [](const Bytes& g) { return Bytes(g.size(), 0); }},
    {"random_bytes",
     [](const Bytes& g) {
       // A fixed seed gives the same bytes in each run, so a failure can be repeated.
       std::mt19937 rng(1234);
       Bytes b(g.size());
       for (auto& c : b) c = static_cast<char>(rng());
       return b;
     }},
    {"page_two_overwritten",
     [](const Bytes& g) {
       Bytes b = g;
       std::mt19937 rng(99);
       // Bytes 4096 to 8191 are the second page. The header page stays valid, so a look at the
       // header alone would not notice this damage.
       for (size_t i = 4096; i < 8192 && i < b.size(); ++i) b[i] = static_cast<char>(rng());
       return b;
     }},
    // Another program's SQLite database: its header carries another application id.
    {"foreign_database",
     [](const Bytes& g) {
       Bytes b = g;
       putBigEndian(b, 68, 0x12345678);
       return b;
     }},
};

// Takes folder, error list and helpers from PrefsTest; each table entry runs as a test of its own
// in a fresh folder.
class PrefsDamageTest : public PrefsTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(PrefsDamageTest, BadFileIsKeptAsideAndTheStoreStartsFromDefaults) {
  makeDatabase(300);
  const Bytes good = readFile(db());
  ASSERT_GT(good.size(), 8192u);
  const Bytes bad = GetParam().make(good);
  writeFile(db(), bad);

  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  EXPECT_TRUE(store.all().empty());
  // One line must name both the database and the place where the bad file went.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(db().string()), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("progress.db.damaged-1"), std::string::npos) << errors[0];
  EXPECT_EQ(readFile(dir / "progress.db.damaged-1"), bad) << "the bad file is kept as it was";

  store.setInt("LEVEL", 2);
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"LEVEL", 2}}));
  // Still the one line from the first open: the replacement database reopens without complaint.
  EXPECT_EQ(errors.size(), 1u);
}

// The entry's name becomes the test's suffix, so names must be unique and use letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Files, PrefsDamageTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, SideFilesMoveWithTheBadFile) {
  // A store killed mid-session leaves its write-ahead log and index behind. Here the log
  // holds only the page of the last change, not the header page that gets damaged.
  makeDatabase(300);
  Bytes log;
  {
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(dir));
    store.setInt("COIN", 1);
    store.flush();
    // Read while the store is open, because SQLite deletes the log when the last connection
    // closes.
    log = readFile(dir / "progress.db-wal");
  }
  ASSERT_FALSE(log.empty());
  writeFile(db(), Bytes(8192, 0));
  // Put back after the close, next to the ruined database, to recreate what a killed process
  // leaves.
  writeFile(dir / "progress.db-wal", log);
  writeFile(dir / "progress.db-shm", Bytes(32768, 1));

  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  EXPECT_TRUE(store.all().empty());
  EXPECT_EQ(errors.size(), 1u);
  // The log may hold the latest changes, so it is kept under the matching name. The index can be
  // rebuilt from the log and is not kept.
  EXPECT_EQ(readFile(dir / "progress.db.damaged-1-wal"), log);
  EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1-shm"));
  store.setInt("LEVEL", 5);
  store.close();
  ASSERT_TRUE(store.open(dir));
  // COIN from the old log must not reappear: a log left under its old name could be replayed into
  // the new database.
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"LEVEL", 5}}));
}

// Stores that hold progress but must not be written: the saved keys are read where they can
// be, the file stays exactly as it was, one error line says why, and progress stays in memory.
struct Unwritable {
  const char* name;
  void (*make)(const fs::path& dir);  // turns a good store in `dir` into the case
  // Whether LEVEL still reads 7. True marks the cases made with file permissions, which is why the
  // test skips them for root.
  bool keysRead;
  // Text the error line must contain after the database path.
  const char* says;
};

void PrintTo(const Unwritable& u, std::ostream* os) { *os << u.name; }

const Unwritable kUnwritables[] = {
    {"newer_format",
     [](const fs::path& dir) {
       Bytes b = readFile(dir / "progress.db");
       // Offset 60 is the user version in SQLite's header, which the store uses as its format
       // number; hence "format 99" in the expected line.
       putBigEndian(b, 60, 99);
       writeFile(dir / "progress.db", b);
     },
     false, "saved by a newer version (format 99, this one reads 1); the file is left as it is"},
    {"read_only_file",
     [](const fs::path& dir) { fs::permissions(dir / "progress.db", fs::perms::owner_read); }, true,
     "cannot save progress (the file is read-only); the saved progress is read"},
    {"read_only_folder",
     [](const fs::path& dir) { fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec); }, true,
     "the saved progress is read and this run's is kept in memory only"},
};

class PrefsUnwritableTest : public PrefsTest, public ::testing::WithParamInterface<Unwritable> {};

TEST_P(PrefsUnwritableTest, IsReadAndLeftAsItWas) {
  if (GetParam().keysRead && geteuid() == 0) GTEST_SKIP() << "permissions do not hold for root";
  {
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(dir));
    store.setInt("LEVEL", 7);
  }
  GetParam().make(dir);
  // Taken after the case is made, so the comparison at the end covers what the store did and not
  // the setup.
  const Bytes before = readFile(db());

  // The second run shows that the first left the case as it was: same refusal, LEVEL read the same
  // again, and one error line per run, two in all.
  for (int run = 0; run < 2; ++run) {
    engine::PrefsStore store;
    EXPECT_FALSE(store.open(dir));
    EXPECT_EQ(store.getInt("LEVEL"), GetParam().keysRead ? 7 : 0);
    store.setInt("LEVEL", 8);
    EXPECT_EQ(store.getInt("LEVEL"), 8);
    EXPECT_FALSE(store.saved());
    store.close();
  }
  // Gives the folder its write permission back, without which TearDown could not delete the files
  // in it.
  fs::permissions(dir, fs::perms::owner_all);
  EXPECT_EQ(readFile(db()), before);
  EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find(db().string() + ": "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(GetParam().says), std::string::npos) << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Files, PrefsUnwritableTest, ::testing::ValuesIn(kUnwritables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, ASecondProcessOnTheFolderIsRefused) {
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  store.setInt("LEVEL", 3);
  // Waits for the commit, so LEVEL is on disk before the helper tries the folder.
  EXPECT_TRUE(store.saved());
  // The helper opens the same folder and would write a counter for ever.
  const auto r = testing_support::runProcess({ORE_PREFS_COUNTER_WRITER, dir.string(), "1"});
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find(db().string() +
                       ": in use by another game process; progress of this run is kept in memory only"),
            std::string::npos)
      << r.err;
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, std::int32_t>>{{"LEVEL", 3}}));
}

// A full disk mid-game (here a file size limit): the store says so once, never reports the
// failing commits as saved, and keeps the queued values until a commit succeeds again.
TEST_F(PrefsTest, AFullDiskIsNeverReportedAsSavedAndLosesNothingQueued) {
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  store.setInt("LEVEL", 4);
  // Settles the first commit before the limit, so a later failure can come from the limit alone.
  ASSERT_TRUE(store.saved());

  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Going past the file size limit raises SIGXFSZ, which ends the process by default. Ignored, it
  // lets the write fail with an error the store can handle.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit full = before;
  // Lowers just the soft limit, which an ordinary process may raise again up to the hard one.
  full.rlim_cur = 64 * 1024;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
  int writes = 0;
  // saved() makes each pass commit before the next. The counter advances before the check, so the
  // refused write is counted: if COIN_12 fails, `writes` is 13.
  for (; writes < 200 && store.saved(); ++writes) store.setInt("COIN_" + std::to_string(writes), writes);
  store.setInt("LEVEL", 5);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(store.saved()) << "nothing was freed, so nothing commits";
  // Limit and signal handler are restored before the ASSERTs below, since a failed ASSERT returns
  // and would leave them in force for the tests that follow.
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
  std::signal(SIGXFSZ, oldHandler);

  ASSERT_LT(writes, 200) << "the limit never stopped a commit";
  ASSERT_EQ(errors.size(), 1u) << "one line, not one per flush";
  EXPECT_NE(errors[0].find(db().string() + ": cannot save progress: "), std::string::npos) << errors[0];
  EXPECT_TRUE(store.saved()) << "the queued values commit once there is room";
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.getInt("LEVEL"), 5);
  // Includes the key whose commit was refused, which must have stayed queued until there was room.
  for (int i = 0; i < writes; ++i) EXPECT_EQ(store.getInt("COIN_" + std::to_string(i)), i) << i;
}

// Values no build of the store writes (a hand edit, another tool): each costs its own key
// only, with one warning naming it; LEVEL and every other key survive, nothing is set aside.
TEST_F(PrefsTest, AValueOfTheWrongKindOrRangeCostsOnlyItsKey) {
  {
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(dir));
    store.setInt("LEVEL", 7);
    store.setInt("GEM", 3);
    // NOTHING is left alone by the SQL below and must come back as 1.
    for (const char* k : {"COIN", "DEBT", "SPEED", "NAME", "DATA", "NOTHING"}) store.setInt(k, 1);
  }
  std::vector<std::string> warnings;
  // The fixture's listener keeps errors only, so warnings need one of their own.
  const int warned = engine::log::addListener([&](engine::log::Level level, std::string_view text) {
    if (level == engine::log::Level::Warning) warnings.emplace_back(text);
  });
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(db().c_str(), &raw), SQLITE_OK);
  // The table's column types are only affinities: a value of any kind can be put there.
  ASSERT_EQ(sqlite3_exec(raw,
                         "UPDATE prefs SET value = 1099511627776 WHERE key = 'COIN';"
                         "UPDATE prefs SET value = -1099511627776 WHERE key = 'DEBT';"
                         "UPDATE prefs SET value = 3.5 WHERE key = 'SPEED';"
                         "UPDATE prefs SET value = 'abc' WHERE key = 'NAME';"
                         "UPDATE prefs SET value = x'00ff' WHERE key = 'DATA';"
                         "INSERT INTO prefs(key, value) VALUES(x'4142', 5);",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(raw);
  // Closed before the store opens, so no other connection is on the file.
  sqlite3_close(raw);

  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  engine::log::removeListener(warned);
  // 1099511627776 is 2 to the 40th, so COIN and DEBT are clamped to the nearest 32-bit limit.
  // SPEED, NAME and DATA read as 0 by being left out, and the blob key is left out as well.
  EXPECT_EQ(store.all(), (std::vector<std::pair<std::string, std::int32_t>>{
                             {"COIN", std::numeric_limits<std::int32_t>::max()},
                             {"DEBT", std::numeric_limits<std::int32_t>::min()},
                             {"GEM", 3},
                             {"LEVEL", 7},
                             {"NOTHING", 1}}));
  EXPECT_TRUE(errors.empty()) << errors[0];
  EXPECT_FALSE(fs::exists(dir / "progress.db.damaged-1"));
  // Five bad values and one bad key; the loop below finds each named exactly once.
  ASSERT_EQ(warnings.size(), 6u);
  for (const char* key : {"\"COIN\" holds 1099511627776, past the 32-bit range; read as 2147483647",
                          "\"DEBT\" holds -1099511627776, past the 32-bit range; read as -2147483648",
                          "\"SPEED\" holds a real, not a whole number; read as 0",
                          "\"NAME\" holds a text, not a whole number; read as 0",
                          "\"DATA\" holds a blob, not a whole number; read as 0",
                          "a key stored as blob (\"AB\") names nothing"})
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) { return w.find(key) != std::string::npos; }),
              1)
        << key;
  // Written again, a key is sound on disk.
  store.setInt("SPEED", 2);
  store.close();
  ASSERT_TRUE(store.open(dir));
  EXPECT_EQ(store.getInt("SPEED"), 2);
  EXPECT_EQ(store.getInt("LEVEL"), 7);
}

// A lock that cannot be made (a folder where the lock file goes): the store cannot keep a
// second process out, so it reads the progress, never writes it, and says so once.
TEST_F(PrefsTest, ALockThatCannotBeMadeReadsButNeverWrites) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's file system has no record locks";
#endif
  {
    engine::PrefsStore store;
    ASSERT_TRUE(store.open(dir));
    store.setInt("LEVEL", 7);
  }
  // The lock file stays behind after a close, so it has to go before a folder can take its name.
  // Opening a folder for writing fails for root too, so no skip is needed.
  fs::remove(dir / "progress.lock");
  fs::create_directory(dir / "progress.lock");
  const Bytes before = readFile(db());
  for (int run = 0; run < 2; ++run) {
    engine::PrefsStore store;
    EXPECT_FALSE(store.open(dir));
    EXPECT_EQ(store.getInt("LEVEL"), 7);
    store.setInt("LEVEL", 9);
    EXPECT_FALSE(store.saved());
  }
  EXPECT_EQ(readFile(db()), before);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(
      errors[0].find(db().string() +
                     ": cannot save progress (progress.lock cannot be made or locked (Is a directory))"),
      std::string::npos)
      << errors[0];
}

// A link in place of the database or the lock file: nothing is written where it points.
TEST_F(PrefsTest, LinksInTheDataFolderAreNotWrittenThrough) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page's file system has links of its own";
#endif
  const fs::path victim = dir / "victim";
  writeFile(victim, {'k', 'e', 'e', 'p'});
  for (const char* name : {"progress.db", "progress.lock"}) {
    SCOPED_TRACE(name);
    std::error_code ec;
    // Clears both names so that one link is tested at a time. Removing a link leaves its target
    // alone, so `victim` lasts through both rounds.
    fs::remove(dir / "progress.db", ec);
    fs::remove(dir / "progress.lock", ec);
    fs::create_symlink(victim, dir / name);
    // Starts the count afresh, so each round must log exactly one line of its own.
    errors.clear();
    engine::PrefsStore store;
    EXPECT_FALSE(store.open(dir));
    store.setInt("LEVEL", 3);
    EXPECT_FALSE(store.saved());
    store.close();
    EXPECT_EQ(readFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(errors.size(), 1u);
  }
}

TEST_F(PrefsTest, OlderDamagedFilesAreNeverReplaced) {
  writeFile(dir / "progress.db.damaged-1", {'1'});
  // Leaves number 2 free. The next file takes one past the highest number, 4, and does not fill
  // the gap.
  writeFile(dir / "progress.db.damaged-3", {'3'});
  writeFile(db(), Bytes(4096, 0));
  engine::PrefsStore store;
  ASSERT_TRUE(store.open(dir));
  store.close();
  // Filled with other bytes than the first bad file, so the checks can tell which one went to 4
  // and which to 5.
  writeFile(db(), Bytes(4096, 7));
  ASSERT_TRUE(store.open(dir));

  EXPECT_EQ(readFile(dir / "progress.db.damaged-1"), Bytes{'1'});
  EXPECT_EQ(readFile(dir / "progress.db.damaged-3"), Bytes{'3'});
  EXPECT_EQ(readFile(dir / "progress.db.damaged-4"), Bytes(4096, 0));
  EXPECT_EQ(readFile(dir / "progress.db.damaged-5"), Bytes(4096, 7));
  EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
