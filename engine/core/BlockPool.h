#pragma once
// Storage for the engine's objects and components, by size.
//
// Every `Tracked` (objects, components) takes its memory here: blocks of one size class
// come from slabs made many at a time and go back to their class's free list when the
// target dies, never to the heap. A template that loads asks for room for what one copy of
// each of its parts needs (`keepRoom`), and `refill` tops every class back up to the room
// asked for; a scene load does so when it ends. Copies made during play then take blocks
// that are already there, the first copies too. Main thread only, like the targets.
//
// Under the address sanitizer every block is its own heap allocation, so that a use after
// the end of a target is still caught.
#include <cstddef>
#include <new>

namespace engine::blocks {

/// Blocks are this many bytes apart in size; sizes above kLargest go to the heap directly.
inline constexpr std::size_t kGranule = 16;
inline constexpr std::size_t kLargest = 2048;

/// A block of at least `size` bytes, aligned for any type of at most 16-byte alignment.
void* take(std::size_t size);
/// Gives back a block that take(size) returned (the same size).
void give(void* block, std::size_t size) noexcept;
/// From now on refill() keeps at least `count` free blocks of `size` bytes; makes them now.
void keepRoom(std::size_t size, std::size_t count);
/// Tops every size class up to the room asked for, making slabs where blocks are missing.
void refill();
/// Free blocks of the class of `size` (zero under the address sanitizer).
std::size_t freeBlocks(std::size_t size);
/// False under the address sanitizer, where every block is its own heap allocation.
bool pooled();

/// A base that puts a class's instances in the pool. A delete passes the dynamic type's size
/// (through a virtual destructor where there is one); over-aligned types keep the heap.
struct InBlocks {
  static void* operator new(std::size_t size) { return take(size); }
  static void operator delete(void* block, std::size_t size) noexcept { give(block, size); }
  static void* operator new(std::size_t, void* where) noexcept { return where; }
  static void operator delete(void*, void*) noexcept {}
  static void* operator new(std::size_t size, std::align_val_t a) { return ::operator new(size, a); }
  // The unsized global form: clang declares the sized ones only with -fsized-deallocation.
  static void operator delete(void* block, std::size_t, std::align_val_t a) noexcept { ::operator delete(block, a); }
};

}  // namespace engine::blocks
