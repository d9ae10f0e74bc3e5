/*
 * Settles on one seed in onCreated, where each later choice overwrites the earlier one, and then
 * seeds the generator once.
 */
#include "src/dressing/SetRandomSeed.h"

#include "engine/core/Random.h"

namespace game {

ORE_DEFINE_COMPONENT(SetRandomSeed)

void SetRandomSeed::describe(engine::TypeBuilder<SetRandomSeed>& t) {
  t.field("stringSeed", &SetRandomSeed::stringSeed)
      .tooltip("Text turned into the seed when useStringSeed is set");
  t.field("useStringSeed", &SetRandomSeed::useStringSeed);
  t.field("seed", &SetRandomSeed::seed).tooltip("The seed used; overwritten when derived or drawn");
  t.field("randomizeSeed", &SetRandomSeed::randomizeSeed).tooltip("Draw a fresh seed (wins over the text)");
}

std::uint32_t SetRandomSeed::hash(std::string_view text) {
  std::uint32_t h = 2166136261u;
  // Read as unsigned char so that bytes above 127 are not sign-extended; the multiplication wraps
  // modulo 2^32. Empty text returns the starting value.
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

void SetRandomSeed::onCreated() {
  if (useStringSeed) seed = static_cast<std::int32_t>(hash(stringSeed));
  if (randomizeSeed) seed = engine::Random::range(0, 99999);
  engine::Random::seed(static_cast<std::uint32_t>(seed));
}

}  // namespace game
