#include "src/dressing/ChangeColor.h"

#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace game {

ORE_DEFINE_COMPONENT(ChangeColor)

void ChangeColor::describe(engine::TypeBuilder<ChangeColor>& t) {
  t.field("color1", &ChangeColor::color1);
  t.field("color2", &ChangeColor::color2);
  t.field("_renderer", &ChangeColor::_renderer).tooltip("Found on the object at start");
}

void ChangeColor::onStarted() {
  _renderer = getComponent<engine::gfx::Renderer>();
  TweenTo(true);
}

void ChangeColor::TweenTo(bool toSecond) {
  engine::gfx::Renderer* renderer = _renderer.get();
  if (!renderer) return;
  // The renderer's own copy: other objects drawn with the same asset keep their colour.
  // The callbacks hold the material, so a material swapped out meanwhile stays valid; the
  // tween dies with the renderer.
  std::shared_ptr<engine::gfx::Material> m = renderer->material();
  auto target = engine::tween::ColorTarget::of(
      *renderer, m.get(), [m] { return m->color(); }, [m](const engine::Color& c) { m->setColor(c); });
  engine::Ref<ChangeColor> self(this);
  engine::tween::color(std::move(target), toSecond ? color2 : color1, kHalfCycle)
      .onComplete([self, toSecond] {
        if (ChangeColor* c = self.get()) c->TweenTo(!toSecond);
      });
}

}  // namespace game
