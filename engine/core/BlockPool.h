#pragma once
// The program's heap for the main thread, by size.
//
// Every `new` of the main thread (the engine's objects and components, the lists and
// strings they own, Bullet's blocks, the libraries' C++ allocations) takes a block of its
// size class here: blocks of one class come from slabs made many at a time and go back to
// their class's free list when they are deleted, never to the C heap. A template that loads
// asks for room for what one copy of each of its parts needs (`keepRoom`), every class keeps
// a little room of its own, and `refill` tops every class back up to that room and to a
// quarter more blocks in use than it ever held at once; a scene load and a level's layout do
// so when they end. Copies made during play, the first ones too, then take blocks that are
// already there, so a frame of play calls the C allocator only for blocks above `kLargest` or
// when a class runs out.
//
// Other threads' `new` takes from the C heap; a pooled block they delete goes back to its
// class the next time the main thread looks (any thread may delete any block). A C library
// that allocates on any thread (the store's SQLite) takes from a second, locked set of
// classes (`takeShared`), which refill() tops up too once it is in use. A block's class is
// known from its address alone (slabs are whole aligned spans, with one map entry each), so
// unsized deletes, C++ libraries and Bullet's and SQLite's untyped frees all find it.
//
// Under the address sanitizer, and in the web build, `new` stays the C heap's (every block
// its own allocation, so that a use after the end is still caught); take() and give() then
// forward to it and the room calls do nothing.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__EMSCRIPTEN__)
#define ORE_BLOCKS_REPLACE_NEW 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORE_BLOCKS_REPLACE_NEW 0
#endif
#endif
#ifndef ORE_BLOCKS_REPLACE_NEW
#define ORE_BLOCKS_REPLACE_NEW 1
#endif

namespace engine::blocks {

/// Sizes up to 1 KiB are classes kGranule bytes apart; from there four classes per doubling
/// up to kLargest. Larger blocks come from the C heap directly.
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargest = 64 * 1024;

/// A block of at least `size` bytes, aligned to 16; null when memory is exhausted.
void* take(std::size_t size) noexcept;
/// The same from the shared classes, on any thread.
void* takeShared(std::size_t size) noexcept;
/// Gives back a block from take(), takeShared() or `new`, whatever its size and thread.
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
/// False under the address sanitizer and on the web, where `new` is the C heap's.
constexpr bool pooled() { return ORE_BLOCKS_REPLACE_NEW != 0; }

}  // namespace engine::blocks
