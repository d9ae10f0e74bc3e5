#pragma once
// The older array helpers: each operation replaces the caller's array (a `std::vector<T>&`)
// by a new one, and reports a bad size or index as one message line through
// `EditorUtil::Debug` (preference Message) instead of failing; the array is then left as
// it was. An absent array is an empty `std::optional<std::vector<T>>`; only `Resize`
// accepts one (it becomes an empty array first).
#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "src/util/EditorUtil.h"

namespace game {

class ArrUtil {
 public:
  ArrUtil() = delete;

  /// Grows (or, with a negative `addSize`, shrinks) the array by `addSize` slots, keeping
  /// the leading elements in order; new slots hold default values. A size that would end
  /// below 0 writes "[ArrUtil.Resize ERROR] Cannot resize to a negative number!" and keeps
  /// the array. Returns the array's length afterwards.
  template <class T>
  static int Resize(std::vector<T>& arr, int addSize) {
    const int length = static_cast<int>(arr.size());
    if (addSize == 0) return length;
    const long long newLength = static_cast<long long>(length) + addSize;
    if (newLength < 0) {
      EditorUtil::Debug("[ArrUtil.Resize ERROR] Cannot resize to a negative number!");
      return length;
    }
    std::vector<T> resized(static_cast<size_t>(newLength));
    std::move(arr.begin(), arr.begin() + std::min<long long>(length, newLength), resized.begin());
    arr = std::move(resized);
    return static_cast<int>(arr.size());
  }
  /// As above; an absent array becomes an empty one first.
  template <class T>
  static int Resize(std::optional<std::vector<T>>& arr, int addSize) {
    if (!arr) arr.emplace();
    return Resize(*arr, addSize);
  }

  /// Makes index `i` valid: false when it already is (i below the length), else grows
  /// the array to i + 1 slots and returns true.
  template <class T>
  static bool AutoResize(std::vector<T>& arr, int i) {
    const int length = static_cast<int>(arr.size());
    if (i < length) return false;
    Resize(arr, i - length + 1);
    return true;
  }

  /// Appends `element`; returns it.
  template <class T>
  static T AddElement(std::vector<T>& arr, T element) {
    arr.push_back(element);
    return element;
  }

  /// Appends the elements of `arr2` to `arr1`.
  template <class T>
  static void Combine(std::vector<T>& arr1, const std::vector<T>& arr2) {
    arr1.insert(arr1.end(), arr2.begin(), arr2.end());
  }

  /// Removes the element at `id` (the last one when `id` is absent), the others keeping
  /// their order. An id outside the array writes "[ArrUtil.RemoveElement ERROR] id <id>
  /// outside array bounds!" (an empty array without an id names -1) and keeps the array.
  template <class T>
  static void RemoveElement(std::vector<T>& arr, std::optional<int> id = std::nullopt) {
    const int length = static_cast<int>(arr.size());
    const int at = id.value_or(length - 1);
    if (at < 0 || at >= length) {
      EditorUtil::Debug("[ArrUtil.RemoveElement ERROR] id " + std::to_string(at) + " outside array bounds!");
      return;
    }
    arr.erase(arr.begin() + at);
  }

  /// Exchanges the elements at `a` and `b` in place. An index below 0 or at or past the
  /// end writes "[Varnel.ArrUtil.Swap ERROR] Array index out of range 0 - <length>,
  /// aborting." and changes nothing.
  template <class T>
  static void Swap(std::vector<T>& arr, int a, int b) {
    const int length = static_cast<int>(arr.size());
    if (a < 0 || b < 0 || a >= length || b >= length) {
      EditorUtil::Debug("[Varnel.ArrUtil.Swap ERROR] Array index out of range 0 - " + std::to_string(length) +
                        ", aborting.");
      return;
    }
    using std::swap;
    swap(arr[static_cast<size_t>(a)], arr[static_cast<size_t>(b)]);
  }
};

}  // namespace game
