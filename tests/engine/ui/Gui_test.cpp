#include "engine/ui/Gui.h"

#include <algorithm>
#include <functional>

#include "UiFixture.h"
#include "engine/gfx/Texture.h"
#include "engine/ui/UiAtlas.h"

using namespace engine;
using namespace engine::ui;
using uitest::UiFixture;

namespace {

class GuiDrawer final : public Component {
  ORE_COMPONENT(GuiDrawer)

 public:
  std::function<void()> draw;
  void onGui() override {
    if (draw) draw();
  }
};

ORE_DEFINE_COMPONENT(GuiDrawer)
void GuiDrawer::describe(TypeBuilder<GuiDrawer>&) {}

}  // namespace

// The screen fade: an overlay over the whole screen at depth -1000 with the GUI colour's
// alpha, on top of what other components draw at depth 0.
TEST_F(UiFixture, TheGuiPassDrawsByDepthWithTheGuiColour) {
  auto texture = gfx::Texture::solid(4, 4, 0x000000ffu);
  auto& fade = e.activeScene().createObject("Fade").addComponent<GuiDrawer>();
  auto& hud = e.activeScene().createObject("Hud").addComponent<GuiDrawer>();
  fade.draw = [&] {
    Color c = Gui::color();
    c.a = 0.25f;
    Gui::setColor(c);
    Gui::setDepth(-1000);
    Gui::drawTexture({0, 0, Gui::screenWidth(), Gui::screenHeight()}, texture.get());
  };
  hud.draw = [&] {
    EXPECT_EQ(Gui::depth(), -1000);  // the state carries over within a pass
    Gui::setDepth(0);
    Gui::setColor({1, 1, 1, 1});
    Gui::drawTexture({10, 20, 100, 50}, nullptr);
  };
  frame();
  const auto cmds = gfx::Overlay::current().sortedCommands();
  ASSERT_EQ(cmds.size(), 2u);
  // The HUD box first, the fade over it; both drawn from the UI atlas (the plain box from
  // its white block).
  EXPECT_EQ(cmds[0].texture, &UiAtlas::current().texture());
  EXPECT_EQ(cmds[1].texture, &UiAtlas::current().texture());
  EXPECT_EQ(cmds[1].layer, Gui::kLayerBase + 1000);
  // GUI rectangles are top-left based, like the overlay.
  const auto& v = gfx::Overlay::current().vertices();
  ASSERT_EQ(v.size(), 8u);
  auto bounds = [&](size_t first) {
    Vec4 b(1e9f, 1e9f, -1e9f, -1e9f);
    for (size_t i = first; i < first + 4; ++i) {
      b = {std::min(b.x, v[i].position.x), std::min(b.y, v[i].position.y), std::max(b.z, v[i].position.x),
           std::max(b.w, v[i].position.y)};
    }
    return b;
  };
  EXPECT_EQ(bounds(0), Vec4(0, 0, 1080, 1920));
  EXPECT_FLOAT_EQ(v[0].color.a, 0.25f);
  EXPECT_EQ(bounds(4), Vec4(10, 20, 110, 70));
  // Each frame's pass starts again from white at depth 0.
  hud.draw = nullptr;
  fade.draw = [] {
    EXPECT_EQ(Gui::depth(), 0);
    EXPECT_EQ(Gui::color(), Color(1, 1, 1, 1));
  };
  frame();
}

TEST_F(UiFixture, AGuiButtonClicksOnReleaseInside) {
  auto& d = e.activeScene().createObject("Menu").addComponent<GuiDrawer>();
  int clicks = 0;
  d.draw = [&] {
    if (Gui::button({100, 100, 200, 80}, "Restart")) ++clicks;
  };
  // GUI (100, 100) from the top is (100, 1820) from the bottom.
  pointer({150, 1780}, true);
  frame();
  EXPECT_EQ(clicks, 0);
  pointer({150, 1780}, false);
  frame();
  EXPECT_EQ(clicks, 1);
  pointer({150, 1780}, true);
  frame();
  pointer({900, 900}, false);  // dragged off before letting go
  frame();
  EXPECT_EQ(clicks, 1);
  frame();
  EXPECT_EQ(clicks, 1);
}
