// The utility library's per-frame and per-sample costs: one frame of the scene-overlay
// queue with N queued labels (every label pushed again, then one ageing pass, as the
// editor's scene view does), and one PerlinVolume sample. A steady queue frame must make
// no heap allocation ("allocs/frame").
// Run it from an optimised build: build/default/bench/util_bench.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "src/util/EditorUtil.h"
#include "src/util/GUILabel.h"
#include "src/util/MathUtil.h"
#include "support/AllocationCounter.h"

namespace {

void BM_OverlayQueueFrame(benchmark::State& state) {
  game::EditorUtil::ClearSceneGUI();
  std::vector<std::shared_ptr<game::iGUIElement>> labels;
  for (int i = 0; i < state.range(0); ++i)
    labels.push_back(std::make_shared<game::GUILabel>("label " + std::to_string(i)));
  for (const auto& l : labels) game::EditorUtil::DrawSceneElement(l);
  const std::uint64_t before = bench::allocations();
  for (auto _ : state) {
    for (const auto& l : labels) game::EditorUtil::DrawSceneElement(l);
    game::EditorUtil::AgeQueueIterator();
  }
  state.counters["allocs/frame"] =
      static_cast<double>(bench::allocations() - before) / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(game::EditorUtil::guiQueue.Count());
  game::EditorUtil::ClearSceneGUI();
}
BENCHMARK(BM_OverlayQueueFrame)->Arg(8)->Arg(64)->Arg(256);

void BM_PerlinVolume(benchmark::State& state) {
  float x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(game::MathUtil::PerlinVolume({x, 0.5f * x, -x}, 0.3f, 7));
    x += 0.013f;
  }
}
BENCHMARK(BM_PerlinVolume);

}  // namespace
