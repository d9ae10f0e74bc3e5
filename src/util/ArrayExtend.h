#pragma once
// Searching an array (any sequence with indexes: std::vector, std::array, a C array).
#include <iterator>

namespace game {

class ArrayExtend {
 public:
  ArrayExtend() = delete;

  /// The index of the first element for which `predicate` returns true, or -1. The
  /// predicate is called in index order and not again after the first match.
  template <class Array, class Predicate>
  static int IndexOf(const Array& array, Predicate predicate) {
    int i = 0;
    for (const auto& element : array) {
      if (predicate(element)) return i;
      ++i;
    }
    return -1;
  }
};

}  // namespace game
