// The saved-progress store: a read against a plain std::unordered_map<std::string, int>
// lookup, and the cost of a write, idle and while the writer thread is busy committing.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Prefs.h"
#include "support/AllocationCounter.h"

namespace {

namespace fs = std::filesystem;

// The keys a level reads: the fixed ones and a few formed from button names.
const std::vector<std::string>& gameKeys() {
  static const std::vector<std::string> keys = {"LEVEL",
                                                "COIN",
                                                "BASKETmax",
                                                "HEALTHmax",
                                                "SPEEDMoveMax",
                                                "ENERGYmax",
                                                "STARTcauntBASKET",
                                                "FINISHcauntBASKET",
                                                "ACTIVE_LASER",
                                                "BUILD_Upgrade",
                                                "BUILD_Health",
                                                "Price_BUILD_Upgrade",
                                                "Price_BUILD_Health",
                                                "LaserButton1",
                                                "LaserButton2",
                                                "LaserButton3",
                                                "UpgradeBasket_PRICE_CAUNT",
                                                "UpgradeHealth_PRICE_CAUNT",
                                                "UpgradeSpeed_PRICE_CAUNT",
                                                "UpgradeEnergy_PRICE_CAUNT"};
  return keys;
}

// A store opened in a fresh folder, removed again afterwards.
struct TempStore {
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "ore-prefs-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    dir = pattern;
    if (!store.open(dir)) std::abort();
    for (size_t i = 0; i < gameKeys().size(); ++i) store.setInt(gameKeys()[i], static_cast<int>(i));
    store.flush();
  }
  ~TempStore() {
    store.close();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  engine::PrefsStore store;
};

void BM_MapRead(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  const auto& keys = gameKeys();
  for (size_t i = 0; i < keys.size(); ++i) map.emplace(keys[i], static_cast<int>(i));
  size_t k = 0;
  for (auto _ : state) {
    auto it = map.find(keys[k]);
    benchmark::DoNotOptimize(it == map.end() ? 0 : it->second);
    if (++k == keys.size()) k = 0;
  }
}
BENCHMARK(BM_MapRead);

void BM_StoreRead(benchmark::State& state) {
  TempStore t;
  std::vector<std::string_view> keys(gameKeys().begin(), gameKeys().end());
  size_t k = 0;
  const long before = bench::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.store.getInt(keys[k]));
    if (++k == keys.size()) k = 0;
  }
  state.counters["allocs_per_read"] = benchmark::Counter(static_cast<double>(bench::allocations() - before) /
                                                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_StoreRead);

// Game code names keys with literals; the plain map then builds a std::string per lookup
// (allocating for keys longer than the small-string buffer), the store does not.
void BM_MapReadLiteral(benchmark::State& state) {
  std::unordered_map<std::string, int> map;
  for (const auto& key : gameKeys()) map.emplace(key, 1);
  const long before = bench::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(map.find("Price_BUILD_Upgrade"));
    benchmark::DoNotOptimize(map.find("COIN"));
  }
  state.counters["allocs_per_read"] = benchmark::Counter(static_cast<double>(bench::allocations() - before) /
                                                         static_cast<double>(2 * state.iterations()));
}
BENCHMARK(BM_MapReadLiteral);

void BM_StoreReadLiteral(benchmark::State& state) {
  TempStore t;
  const long before = bench::allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(t.store.getInt("Price_BUILD_Upgrade"));
    benchmark::DoNotOptimize(t.store.getInt("COIN"));
  }
  state.counters["allocs_per_read"] = benchmark::Counter(static_cast<double>(bench::allocations() - before) /
                                                         static_cast<double>(2 * state.iterations()));
}
BENCHMARK(BM_StoreReadLiteral);

// With time_each, every write is timed on its own: the slowest plain-map write shows how
// long the machine itself stalls a thread now and then (scheduling, interrupts).
void BM_MapWrite(benchmark::State& state) {
  const bool timeEach = state.range(0) != 0;
  std::unordered_map<std::string, int> map;
  const auto& keys = gameKeys();
  for (const auto& key : keys) map.emplace(key, 0);
  size_t k = 0;
  int v = 0;
  double slowest = 0;
  long over50us = 0;
  for (auto _ : state) {
    if (timeEach) {
      const auto t0 = std::chrono::steady_clock::now();
      map.find(keys[k])->second = ++v;
      benchmark::ClobberMemory();
      const double ns =
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      slowest = std::max(slowest, ns);
      over50us += ns > 50000;
    } else {
      map.find(keys[k])->second = ++v;
      benchmark::ClobberMemory();
    }
    if (++k == keys.size()) k = 0;
  }
  if (timeEach) {
    state.counters["slowest_write_us"] = slowest / 1000;
    state.counters["writes_over_50us"] = static_cast<double>(over50us);
  }
}
BENCHMARK(BM_MapWrite)->ArgName("time_each")->Arg(0)->Arg(1);

void BM_StoreWriteIdle(benchmark::State& state) {
  TempStore t;
  const auto& keys = gameKeys();
  size_t k = 0;
  int v = 0;
  for (auto _ : state) {
    t.store.setInt(keys[k], ++v);
    if (++k == keys.size()) k = 0;
  }
}
BENCHMARK(BM_StoreWriteIdle);

// Every `kFloodEvery` timed writes, `kFloodKeys` other keys get new values (untimed), so each
// batch the writer commits holds thousands of rows and the writer is committing most of
// the time. The timed writes to the game keys meanwhile measure what a write costs then.
constexpr int kFloodEvery = 1 << 16;
constexpr int kFloodKeys = 20000;

void BM_StoreWriteWriterBusy(benchmark::State& state) {
  const bool timeEach = state.range(0) != 0;
  TempStore t;
  std::vector<std::string> flood;
  for (int i = 0; i < kFloodKeys; ++i) flood.push_back("flood_key_number_" + std::to_string(i));
  const auto& keys = gameKeys();
  const auto before = t.store.writerStats();
  const auto started = std::chrono::steady_clock::now();
  size_t k = 0;
  int v = 0, tick = 0;
  double slowest = 0;
  long over50us = 0;
  for (auto _ : state) {
    if (tick-- == 0) {
      state.PauseTiming();
      for (const auto& key : flood) t.store.setInt(key, v);
      tick = kFloodEvery;
      state.ResumeTiming();
    }
    if (timeEach) {
      const auto t0 = std::chrono::steady_clock::now();
      t.store.setInt(keys[k], ++v);
      const double ns =
          std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count();
      slowest = std::max(slowest, ns);
      over50us += ns > 50000;
    } else {
      t.store.setInt(keys[k], ++v);
    }
    if (++k == keys.size()) k = 0;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto after = t.store.writerStats();
  const double busy = after.busySeconds - before.busySeconds;
  const auto batches = after.batches - before.batches;
  state.counters["batches"] = static_cast<double>(batches);
  state.counters["rows_per_batch"] = batches ? static_cast<double>(after.rows - before.rows) / batches : 0;
  state.counters["ms_per_commit"] = batches ? 1000 * busy / static_cast<double>(batches) : 0;
  state.counters["writer_busy_pct"] = 100 * busy / wall;
  if (timeEach) {
    state.counters["slowest_write_us"] = slowest / 1000;
    state.counters["writes_over_50us"] = static_cast<double>(over50us);
  }
}
BENCHMARK(BM_StoreWriteWriterBusy)->ArgName("time_each")->Arg(0)->Arg(1)->MinTime(2.0);

// What the writer must not be waited for: one flush of a big batch.
void BM_StoreFlushBigBatch(benchmark::State& state) {
  TempStore t;
  std::vector<std::string> flood;
  for (int i = 0; i < kFloodKeys; ++i) flood.push_back("flood_key_number_" + std::to_string(i));
  int v = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++v;
    for (const auto& key : flood) t.store.setInt(key, v);
    state.ResumeTiming();
    t.store.flush();
  }
}
BENCHMARK(BM_StoreFlushBigBatch)->Unit(benchmark::kMillisecond);

}  // namespace
