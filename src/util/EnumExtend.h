#pragma once
// Flag tests on bit masks: flag enumerations, plain integers and layer masks.
#include <cstdint>
#include <type_traits>

#include "engine/core/ValueTraits.h"

namespace game {

class EnumExtend {
 public:
  EnumExtend() = delete;

  /// True when every bit set in `flag` is also set in `lhs`, both taken as 32-bit
  /// integers; a zero `flag` is always contained. For a layer test pass the mask and
  /// `LayerMask{1u << layer}`.
  template <class T>
  static bool ContainsFlag(T lhs, T flag) {
    return (bits(flag) & ~bits(lhs)) == 0;
  }

 private:
  template <class T>
  static std::uint32_t bits(T value) {
    if constexpr (std::is_enum_v<T>)
      return static_cast<std::uint32_t>(static_cast<std::underlying_type_t<T>>(value));
    else
      return static_cast<std::uint32_t>(value);
  }
  static std::uint32_t bits(engine::LayerMask mask) { return mask.bits; }
};

}  // namespace game
