#pragma once
// The HUD's coin count, on the object of its `Text`. A balance that grows is counted up to
// over `countTime` seconds and the counter bumps (its scale goes to `bump` and back within
// `bumpTime`); a balance that shrinks (a purchase, a pay-in) is shown at once. What the
// text shows is only a look: the balance itself is the saved "COIN", which the game and
// the bot read.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class CoinCounter final : public engine::Component {
  ORE_COMPONENT(CoinCounter)

 public:
  float countTime = 0.35f;
  float bump = 1.25f;
  float bumpTime = 0.14f;

  /// Shows `coins`: counting up from the number shown when it is more, at once otherwise.
  void show(std::int32_t coins);
  /// The number on the counter now.
  std::int32_t shown() const { return shown_; }
  /// The balance the counter is heading for.
  std::int32_t target() const { return target_; }

  void onCreated() override;
  void onFrame() override;

 private:
  void write(std::int32_t value);
  std::int32_t shown_ = 0;
  std::int32_t target_ = 0;
  std::int32_t from_ = 0;
  float elapsed_ = 0;
  bool counting_ = false;
  double bumpEnds_ = -1;
  bool primed_ = false;
  engine::Vec3 restScale_{1};
};

}  // namespace game
