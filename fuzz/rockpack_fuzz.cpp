// Feeds arbitrary bytes to the rock mesh pack reader: it must refuse or decode, never crash,
// and never allocate more than a small multiple of the input. What it decodes, the writer
// writes again and the reader reads back the same.
#include <sanitizer/allocator_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "src/tools/RockPackFormat.h"

namespace {
// Every allocation made while the reader runs, seen through the sanitizer's hooks.
bool g_counting = false;
std::size_t g_allocated = 0;
void onMalloc(const volatile void*, std::size_t size) {
  if (g_counting) g_allocated += size;
}
void onFree(const volatile void*) {}
const int g_hooks = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree);
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  game::RockPackContents pack;
  game::RockPackError error;
  g_allocated = 0;
  g_counting = true;
  const bool ok = game::ReadRockPack({data, size}, pack, error);
  g_counting = false;
  // The reader's own bound on shared references is 8x; its tables and pools add a little.
  if (g_allocated > 64 * size + (1u << 20)) std::abort();
  if (!ok) return 0;
  const auto again = game::WriteRockPack(pack.meshes);
  game::RockPackContents back;
  if (!game::ReadRockPack(again, back, error) || back.meshes.size() != pack.meshes.size()) std::abort();
  for (std::size_t i = 0; i < pack.meshes.size(); ++i) {
    const game::sMesh &a = pack.meshes[i], &b = back.meshes[i];
    if (a.vertices.size() != b.vertices.size() || a.triangles != b.triangles ||
        std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(game::sVector3)) != 0)
      std::abort();
  }
  return 0;
}
