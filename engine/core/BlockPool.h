#pragma once
// The engine's allocator for what it makes and removes many of in play, by size.
//
// It serves only who asks for it: the engine's objects and components and the physics
// world's records (`InBlocks`), Bullet (handed to it through btAlignedAllocSetCustom) and
// SQLite (through SQLITE_CONFIG_MALLOC). Global `new` and `delete` stay the C library's.
//
// Blocks of one class come from slabs made many at a time and go back to their class's free
// list when given back, never to the C heap. A template that loads asks for room for what
// one copy of each of its parts needs (`keepRoom`), every class keeps a little room of its
// own, and `refill` tops every class back up to that room and to a quarter more blocks in use
// than it ever held at once; a scene load and a level's layout do so when they end. Copies
// made during play, the first ones too, then take blocks that are already there.
//
// Threads: the main heap belongs to the thread that first takes from it (the thread that
// runs the engine); take() on any other thread is the C heap's. Any thread may give any
// block back: one of the main heap's given on another thread waits on a lock-free list until
// the main thread next looks. The shared heap (`takeShared`, for SQLite, whose writer is a
// thread of its own) is under a lock, which a fork takes first and both sides release, so a
// child forked while another thread allocates finds it free; the child's main heap belongs
// to the forking thread only if that thread owned it. A block's class is known from its
// address alone (engine/core/BlockMap.h), so untyped frees find it.
//
// Where a leak or address checker runs (any sanitizer build) and in the web build the pool
// stands aside: take() and give() are the C heap's, every block its own allocation, so that
// a leak or a use after the end is seen; the room calls then do nothing.
#include <cstddef>
#include <new>

namespace engine::blocks {

/// Sizes up to 1 KiB are classes kGranule bytes apart; from there four classes per doubling
/// up to kLargest. Larger blocks come from the C heap directly.
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargest = 64 * 1024;

/// A block of at least `size` bytes, aligned to 16; null when memory is exhausted.
void* take(std::size_t size) noexcept;
/// The same from the shared classes, on any thread.
void* takeShared(std::size_t size) noexcept;
/// Gives back a block from take() or takeShared(), whatever its size and thread.
void give(void* block) noexcept;
/// The usable size of a pooled block; zero for memory that is not the pool's.
std::size_t sizeOf(const void* block);
/// From now on refill() keeps at least `count` free blocks of `size` bytes; makes them now.
void keepRoom(std::size_t size, std::size_t count);
/// Tops every size class up to its room, making slabs where blocks are missing. Main thread.
void refill();
/// Free blocks of the class of `size` on the main thread's lists (zero when not pooled).
std::size_t freeBlocks(std::size_t size);
/// The size of the blocks of `size`'s class (`size` itself when not pooled).
std::size_t blockSize(std::size_t size);
/// Whether `block` lies in a slab of the pool.
bool inPool(const void* block);
/// False where the pool stands aside (sanitizer builds, the web): the same for the whole run.
bool pooled();

/// Base of the classes whose instances live in the pool: `new` of such a class takes a
/// block of its size and `delete` (through any base with a virtual destructor) gives it
/// back. Over-aligned classes come from the C heap.
struct InBlocks {
  static void* operator new(std::size_t size) {
    if (void* block = take(size)) return block;
    throw std::bad_alloc();
  }
  static void operator delete(void* block) noexcept { give(block); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* block, std::align_val_t a) noexcept { ::operator delete(block, a); }
};

}  // namespace engine::blocks
