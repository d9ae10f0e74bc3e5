/*
 * Lowers prices while a workshop is active in the scene. The workshop is looked up on every price
 * call and nothing is cached, so prices follow the station as it is shown or hidden.
 */
#include "src/world/Workshop.h"

#include <algorithm>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/ui/Text.h"

namespace game {

ORE_DEFINE_COMPONENT(Workshop)

void Workshop::describe(engine::TypeBuilder<Workshop>& t) {
  t.field("discountPercent", &Workshop::discountPercent)
      .range(0, 90)
      .tooltip("Lower prices by this much while built");
  t.field("sign", &Workshop::sign).tooltip("The label that tells the discount");
}

std::int32_t Workshop::discounted(std::int32_t base, std::int32_t percent) {
  if (base <= 0) return base;
  const std::int64_t p = std::clamp(percent, 0, 90);
  // Adding 99 before dividing rounds up: 7 coins at 20 percent give (560 + 99) / 100 = 6. The
  // 64-bit product keeps a large base from overflowing.
  const auto lowered = static_cast<std::int32_t>((static_cast<std::int64_t>(base) * (100 - p) + 99) / 100);
  return std::max(lowered, 1);
}

std::int32_t Workshop::price(const engine::Runtime& e, std::int32_t base) {
  const Workshop* w = e.findFirstActive<Workshop>();
  return w ? discounted(base, w->discountPercent) : base;
}

void Workshop::onStarted() {
  if (engine::ui::Text* text = sign.get())
    text->setText("UPGRADES -" + std::to_string(discountPercent) + "%");
}

}  // namespace game
