#include "engine/core/BlockMap.h"

#include <atomic>
#include <cstdlib>

namespace engine::blocks::map {
namespace {

constexpr unsigned kAddressBits = 48;
constexpr std::size_t kPageSize = std::size_t{1} << (kPageShift - kSpanShift);
constexpr std::size_t kTopSize = std::size_t{1} << (kAddressBits - kPageShift);

struct Page {
  std::atomic<std::uint8_t> entry[kPageSize];
};
// Plain zero-initialised storage: the pool is used before any constructor runs.
std::atomic<Page*> g_top[kTopSize];

std::uintptr_t untagged(const void* p) {
  return reinterpret_cast<std::uintptr_t>(p) & ((std::uintptr_t{1} << 56) - 1);
}

// The page covering address `a`, made when missing; null when no memory is left.
Page* pageFor(std::uintptr_t a) {
  std::atomic<Page*>& top = g_top[a >> kPageShift];
  Page* page = top.load(std::memory_order_acquire);
  if (page) return page;
  auto* made = static_cast<Page*>(std::calloc(1, sizeof(Page)));
  if (!made) return nullptr;
  if (top.compare_exchange_strong(page, made, std::memory_order_acq_rel, std::memory_order_acquire))
    return made;
  std::free(made);  // another thread published its page first: mark in that one
  return page;
}

}  // namespace

bool mark(const void* first, std::size_t bytes, std::uint8_t entry) noexcept {
  const std::uintptr_t from = untagged(first);
  if (bytes == 0 || (from + bytes - 1) >> kAddressBits || from + bytes < from) return false;
  // Pages first, so that a failure leaves no span marked (pages made before stay: they mark
  // nothing yet).
  for (std::uintptr_t a = from; a < from + bytes; a += kSpan)
    if (!pageFor(a)) return false;
  for (std::uintptr_t a = from; a < from + bytes; a += kSpan) {
    Page* page = g_top[a >> kPageShift].load(std::memory_order_acquire);
    page->entry[(a >> kSpanShift) & (kPageSize - 1)].store(entry, std::memory_order_relaxed);
  }
  return true;
}

std::uint8_t at(const void* p) noexcept {
  const std::uintptr_t a = untagged(p);
  if (a >> kAddressBits) return 0;
  const Page* page = g_top[a >> kPageShift].load(std::memory_order_acquire);
  if (!page) return 0;
  return page->entry[(a >> kSpanShift) & (kPageSize - 1)].load(std::memory_order_relaxed);
}

}  // namespace engine::blocks::map
