#pragma once
// Seeds the global random generator when its object is created, before any start step, so
// that the random dressing of a scene comes out the same on every load.
//
// The seed is `seed`, or the hash of `stringSeed` when `useStringSeed` is set, or a fresh
// draw from 0 to 99998 when `randomizeSeed` is set (that wins over the text). The seed used
// is written back into `seed`. The text hash is 32-bit FNV-1a over the text's UTF-8 bytes
// (offset basis 2166136261, prime 16777619), read as a signed 32-bit number, so the same
// text gives the same seed on every platform.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace game {

class SetRandomSeed final : public engine::Component {
  ORE_COMPONENT(SetRandomSeed)

 public:
  std::string stringSeed = "seed string";
  bool useStringSeed = false;
  std::int32_t seed = 0;
  bool randomizeSeed = false;

  /// 32-bit FNV-1a of the bytes of `text`.
  static std::uint32_t hash(std::string_view text);

  void onCreated() override;
};

}  // namespace game
