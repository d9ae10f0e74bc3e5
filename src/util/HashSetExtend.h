#pragma once
// Filling a set from a sequence.
namespace game {

class HashSetExtend {
 public:
  HashSetExtend() = delete;

  /// Adds every element of `elements` in enumeration order; elements already in the set
  /// are left as they are. Works for std::unordered_set and std::set.
  template <class Set, class Sequence>
  static void AddRange(Set& hashSet, const Sequence& elements) {
    for (const auto& element : elements) hashSet.insert(element);
  }
};

}  // namespace game
