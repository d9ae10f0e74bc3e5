/*
 * Animates a displayed number toward the latest balance handed to show. That call either writes
 * the value directly or records a start, a target and a zeroed clock, which onFrame then turns
 * into intermediate values. Both paths end in write, which keeps shown_ in step with the text.
 */
#include "src/world/CoinCounter.h"

#include <cmath>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Text.h"

namespace game {

ORE_DEFINE_COMPONENT(CoinCounter)

void CoinCounter::describe(engine::TypeBuilder<CoinCounter>& t) {
  t.field("countTime", &CoinCounter::countTime).tooltip("Seconds to count up to a new balance");
  t.field("bump", &CoinCounter::bump).tooltip("Scale at the top of the bump");
  t.field("bumpTime", &CoinCounter::bumpTime).tooltip("Seconds of the bump, up and back");
}

// Taken before any bump, so later punches return to this scale and not to a half-finished one.
void CoinCounter::onCreated() { restScale_ = transform().localScale(); }

void CoinCounter::show(std::int32_t coins) {
  target_ = coins;
  const bool first = !primed_;
  primed_ = true;
  // The first balance appears without counting. The comparison is with the number on screen, not
  // the old target: at 12 on the way to 20, a new balance of 15 counts on from 12.
  if (first || coins <= shown_ || countTime <= 0) {
    counting_ = false;
    write(coins);
    return;
  }
  from_ = shown_;
  elapsed_ = 0;
  counting_ = true;
  // One bump at a time: a delivery lands a coin every few frames.
  const double now = engine().time().time();
  if (bumpTime <= 0 || now < bumpEnds_ || !engine().service<engine::tween::TweenManager>()) return;
  bumpEnds_ = now + bumpTime;
  engine::tween::punchScale(transform(), restScale_, bump, bumpTime);
}

void CoinCounter::onFrame() {
  if (!counting_) return;
  elapsed_ += engine().time().deltaTime();
  // Capping p at 1 makes the last write land exactly on target_. Going from 100 to 110, half of
  // countTime gives p 0.5, a step of 5 and the text 105.
  const float p = elapsed_ >= countTime ? 1.0f : elapsed_ / countTime;
  const auto step = static_cast<std::int32_t>(std::lround(static_cast<double>(target_ - from_) * p));
  write(from_ + step);
  if (p >= 1) counting_ = false;
}

void CoinCounter::write(std::int32_t value) {
  shown_ = value;
  if (auto* text = getComponent<engine::ui::Text>()) text->setText(std::to_string(value));
}

}  // namespace game
