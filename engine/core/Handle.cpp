/*
 * Hands out and takes back slots in the liveness table, growing it by doubling (4096, then 8192)
 * when no freed slot is left.
 */
#include "engine/core/Handle.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace engine::detail {
namespace {
void grow(LifeTable& t) {
  const std::uint32_t capacity = t.capacity ? t.capacity * 2 : 4096;
  auto* generations = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * capacity));
  auto* freeSlots = static_cast<std::uint32_t*>(std::malloc(sizeof(std::uint32_t) * capacity));
  if (!generations || !freeSlots) throw std::bad_alloc();
  if (t.size) {
    std::memcpy(generations, t.generations, sizeof(std::uint32_t) * t.size);
    std::memcpy(freeSlots, t.freeSlots, sizeof(std::uint32_t) * t.freeCount);
  } else {
    // Slot 0 is set aside because a token with slot 0 counts as expired.
    generations[0] = 1;
    t.size = 1;
  }
  std::free(t.generations);
  std::free(t.freeSlots);
  t.generations = generations;
  t.freeSlots = freeSlots;
  t.capacity = capacity;
}
}  // namespace

std::uint32_t acquireLifeSlot() {
  LifeTable& t = g_life;
  if (t.freeCount) return t.freeSlots[--t.freeCount];
  if (t.size == t.capacity) grow(t);
  t.generations[t.size] = 1;
  return t.size++;
}

void releaseLifeSlot(std::uint32_t slot) {
  LifeTable& t = g_life;
  // Moving the generation on kills every outstanding token before the slot can be handed out
  // again.
  ++t.generations[slot];
  t.freeSlots[t.freeCount++] = slot;
}

}  // namespace engine::detail
