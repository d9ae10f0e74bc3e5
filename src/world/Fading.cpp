#include "src/world/Fading.h"

#include "engine/core/Math.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Gui.h"

namespace game {

ORE_DEFINE_COMPONENT(Fading)

void Fading::describe(engine::TypeBuilder<Fading>& t) {
  t.field("fadeOutTexture", &Fading::fadeOutTexture).tooltip("Drawn over the whole screen");
  t.field("fadeSpeed", &Fading::fadeSpeed).tooltip("Opacity change per second");
  t.field("drawDepth", &Fading::drawDepth).tooltip("GUI depth; lower is drawn on top");
  t.field("alpha", &Fading::alpha).range(0, 1);
  t.field("fadeDir", &Fading::fadeDir).tooltip("-1 uncovers the scene, 1 covers it");
  t.op("BeginFade", &Fading::BeginFade);
}

void Fading::BeginFade(std::int32_t direction) { fadeDir = direction; }

void Fading::onEnabled() {
  engine::Ref<Fading> self(this);
  sceneListener_ = engine().addSceneLoadedListener([self](engine::Scene&) {
    if (Fading* f = self.get()) f->fadeDir = -1;
  });
}

void Fading::onDisabled() {
  if (sceneListener_) engine().removeSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
}

// The fade runs on real time: a game stopped at time scale 0 (behind the consent screen)
// is still uncovered, so the screen over it is not left on black.
void Fading::onGui() {
  const float frame = engine().time().unscaledDeltaTime();
  alpha = engine::math::clamp01(alpha + static_cast<float>(fadeDir) * fadeSpeed * frame);
  engine::Color c = engine::ui::Gui::color();
  c.a = alpha;
  engine::ui::Gui::setColor(c);
  engine::ui::Gui::setDepth(drawDepth);
  // Uncovered, the screen-wide quad would show nothing: it is left out (the colour and depth
  // above still hold for what draws after it).
  if (alpha <= 0) return;
  engine::ui::Gui::drawTexture({0, 0, engine::ui::Gui::screenWidth(), engine::ui::Gui::screenHeight()},
                               fadeOutTexture.get());
}

}  // namespace game
