#pragma once
// Searching a list, and picking one of its elements at random.
#include <vector>

#include "engine/core/Random.h"
#include "src/util/ArrayExtend.h"
#include "src/util/EditorUtil.h"

namespace game {

class ListExtend {
 public:
  ListExtend() = delete;

  /// The index of the first element for which `predicate` returns true, or -1 (as
  /// `ArrayExtend::IndexOf`).
  template <class T, class Predicate>
  static int IndexOf(const std::vector<T>& list, Predicate predicate) {
    return ArrayExtend::IndexOf(list, predicate);
  }

  /// The element at an index drawn from the global random generator over the whole list
  /// (one `engine::Random::index(count)` draw). An empty list draws nothing, writes
  /// "[ListExtend.SelectRandom ERROR] List is empty!" and gives null. The pointer is valid
  /// while the list is not changed.
  template <class T>
  static const T* SelectRandom(const std::vector<T>& list) {
    if (list.empty()) {
      EditorUtil::Debug("[ListExtend.SelectRandom ERROR] List is empty!");
      return nullptr;
    }
    return &list[static_cast<size_t>(engine::Random::index(static_cast<int>(list.size())))];
  }
  template <class T>
  static T* SelectRandom(std::vector<T>& list) {
    return const_cast<T*>(SelectRandom(static_cast<const std::vector<T>&>(list)));
  }
};

}  // namespace game
