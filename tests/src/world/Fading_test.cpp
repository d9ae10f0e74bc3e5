// The screen fade draws its quad while it covers anything and none once the screen is
// uncovered.
#include "src/world/Fading.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/UiSystem.h"

namespace game {
namespace {

TEST(FadingTest, DrawsWhileCoveringAndNothingOnceUncovered) {
  engine::Engine e;
  e.addService<engine::ui::UiSystem>(e);
  e.input().setScreenSize({540, 960});
  auto& fade = e.activeScene().createObject("Cam").addComponent<Fading>();
  fade.fadeOutTexture = engine::gfx::Texture::solid(4, 4, 0x000000ffu);
  fade.fadeSpeed = 3;  // uncovered after a third of a second
  auto quads = [] { return engine::gfx::Overlay::current().commands().size(); };
  e.frame(0.1);
  EXPECT_EQ(quads(), 1u);
  for (int i = 0; i < 3; ++i) e.frame(0.1);
  ASSERT_EQ(fade.alpha, 0.0f);
  EXPECT_EQ(quads(), 0u);
  fade.BeginFade(1);
  e.frame(0.1);
  EXPECT_GT(fade.alpha, 0.0f);
  EXPECT_EQ(quads(), 1u);
  engine::gfx::Overlay::current().clear();
}

}  // namespace
}  // namespace game
