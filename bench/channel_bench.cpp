// Channel raise against a loop of direct calls to the same handlers and against
// Boost.Signals2, with 1, 4 and 16 listeners. Every benchmark reports the heap
// allocations made inside its timed loop per call ("allocs/raise"); a raise must make none.
// Run it from an optimised build: build/default/bench/channel_bench.
#include <benchmark/benchmark.h>

#include <atomic>
#include <boost/signals2.hpp>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "src/core/Channel.h"
#include "support/AllocationCounter.h"

namespace {

// Handlers the compiler can neither inline nor specialise, so each call is a real call.
#if defined(__clang__)
#define ORE_OPAQUE __attribute__((noinline))
#else
#define ORE_OPAQUE __attribute__((noipa))
#endif

struct Target {
  std::int64_t sum = 0;
  ORE_OPAQUE void onValue(int v) { sum += v; }
};

std::vector<Target> makeTargets(benchmark::State& state) {
  return std::vector<Target>(static_cast<std::size_t>(state.range(0)));
}

// Allocations made inside the timed loop, per iteration.
class AllocationCount {
 public:
  explicit AllocationCount(benchmark::State& state, const char* counter = "allocs/raise")
      : state_(state), counter_(counter), start_(bench::allocations()) {}
  ~AllocationCount() {
    const auto made = static_cast<double>(bench::allocations() - start_);
    state_.counters[counter_] = made / static_cast<double>(state_.iterations());
  }

 private:
  benchmark::State& state_;
  const char* counter_;
  std::uint64_t start_;
};

void checkSums(benchmark::State& state, const std::vector<Target>& targets) {
  for (const Target& t : targets)
    if (t.sum != targets.front().sum) state.SkipWithError("a listener missed a call");
}

void BM_ChannelRaise(benchmark::State& state) {
  std::vector<Target> targets = makeTargets(state);
  game::Channel<int> channel("Bench", "Raise");
  for (Target& t : targets) channel.subscribe<&Target::onValue>(&t);
  int v = 1;
  {
    AllocationCount count(state);
    for (auto _ : state) {
      benchmark::DoNotOptimize(v);
      channel.raise(v);
    }
  }
  checkSums(state, targets);
}

void BM_DirectCalls(benchmark::State& state) {
  std::vector<Target> targets = makeTargets(state);
  std::vector<Target*> listeners;
  for (Target& t : targets) listeners.push_back(&t);
  int v = 1;
  {
    AllocationCount count(state);
    for (auto _ : state) {
      benchmark::DoNotOptimize(v);
      for (Target* t : listeners) t->onValue(v);
    }
  }
  checkSums(state, targets);
}

void BM_Signals2(benchmark::State& state) {
  std::vector<Target> targets = makeTargets(state);
  boost::signals2::signal<void(int)> signal;
  for (Target& t : targets) signal.connect([p = &t](int x) { p->onValue(x); });
  int v = 1;
  {
    AllocationCount count(state);
    for (auto _ : state) {
      benchmark::DoNotOptimize(v);
      signal(v);
    }
  }
  checkSums(state, targets);
}

void BM_ChannelRaiseEmpty(benchmark::State& state) {
  game::Channel<int> channel("Bench", "Empty");
  int v = 1;
  AllocationCount count(state);
  for (auto _ : state) {
    benchmark::DoNotOptimize(v);
    channel.raise(v);
  }
}

// What a raise saves is paid here: a subscribe and an unsubscribe of the newest listener
// on a channel that already has N, one new list each.
void BM_ChannelSubscribeUnsubscribe(benchmark::State& state) {
  std::vector<Target> targets = makeTargets(state);
  game::Channel<int> channel("Bench", "Change");
  for (Target& t : targets) channel.subscribe<&Target::onValue>(&t);
  Target extra;
  AllocationCount count(state, "allocs/change");
  for (auto _ : state) {
    channel.subscribe<&Target::onValue>(&extra);
    channel.unsubscribe<&Target::onValue>(&extra);
  }
}

BENCHMARK(BM_ChannelRaise)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_DirectCalls)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_Signals2)->Arg(1)->Arg(4)->Arg(16);
BENCHMARK(BM_ChannelRaiseEmpty);
BENCHMARK(BM_ChannelSubscribeUnsubscribe)->Arg(1)->Arg(16);

}  // namespace
