#pragma once
// The block pool's map of the address space: for every 64 KiB span, one byte naming the
// heap and size class of the slab that holds it (zero: not the pool's memory). It is how a
// block's class is found from its address alone, for frees that come without a size.
//
// Any thread may read and mark at once: the main thread's heap marks without a lock while
// the shared heap marks under its own. The map is two levels deep; a second-level page is
// made by the first thread that needs it and published by compare-and-swap, so a thread
// that loses the race frees its page and marks in the winner's. Pages are never freed.
// Addresses of more than 48 bits are never marked (the top byte, which some platforms use
// as a tag, is left out of the look-up).
#include <cstddef>
#include <cstdint>

namespace engine::blocks::map {

inline constexpr unsigned kSpanShift = 16;
inline constexpr std::size_t kSpan = std::size_t{1} << kSpanShift;
/// The address range one second-level page covers (2 GiB).
inline constexpr unsigned kPageShift = kSpanShift + 15;

/// Marks every span of [first, first + bytes) with `entry` (not zero). False, with nothing
/// marked, when the range is past 48 bits or a page cannot be made.
bool mark(const void* first, std::size_t bytes, std::uint8_t entry) noexcept;
/// The entry of the span holding `p`; zero when it is not marked.
std::uint8_t at(const void* p) noexcept;

}  // namespace engine::blocks::map
