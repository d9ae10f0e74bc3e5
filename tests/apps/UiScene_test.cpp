// UI built from content files: rects, sprites, labels and click bindings, pressed through
// the pointer as a person would.
#include <gtest/gtest.h>

#include "apps/oreisles/common/Commands.h"
#include "engine/anim/Animator.h"
#include "engine/content/SceneLoader.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Reflection.h"
#include "engine/gfx/Overlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

namespace {

struct HudScene : ::testing::Test {
  Engine e;
  UiSystem* ui = nullptr;

  void SetUp() override {
    ore::registerAllTypes();
    ore::installServices(e, false);
    ui = e.service<UiSystem>();
    std::string err;
    ASSERT_TRUE(content::installContent(e, std::string(ORE_TEST_DIR) + "/fixtures/ui", err)) << err;
    ASSERT_TRUE(e.loadSceneNow(0, err)) << err;
    e.frame(1.0 / 60);
  }
  void TearDown() override { gfx::Overlay::current().clear(); }

  Object& find(const char* name) { return *e.find(name); }
  void tapOn(const char* name) {
    auto r = ui->screenRect(find(name));
    ASSERT_TRUE(r) << name;
    Pointer p;
    p.position = r->center();
    p.down = true;
    e.input().setPointer(p);
    e.frame(1.0 / 60);
    p.down = false;
    e.input().setPointer(p);
    e.frame(1.0 / 60);
  }
};

}  // namespace

TEST_F(HudScene, ContentFillsTheUiAndBindingsRunOnATap) {
  auto* animator = find("Rig").getComponent<anim::Animator>();
  ASSERT_TRUE(animator);
  EXPECT_EQ(animator->currentState(), "Rest");
  EXPECT_FLOAT_EQ(find("EnergyBar").getComponent<Image>()->fillAmount(), 0.5f);
  EXPECT_EQ(find("CoinText").getComponent<Text>()->text(), "0");

  tapOn("LockedButton");
  EXPECT_EQ(animator->currentState(), "Rest");
  tapOn("Label");  // the button's label: the press goes to the button under it
  EXPECT_EQ(animator->currentState(), "Kick");

  // The default screen is 540 x 960: the coin label hugs the top right corner at half scale.
  auto r = ui->screenRect(find("CoinText"));
  ASSERT_TRUE(r);
  EXPECT_NEAR(r->max().x, 540 - 20, 0.01f);
  EXPECT_NEAR(r->max().y, 960 - 20, 0.01f);
  EXPECT_FALSE(gfx::Overlay::current().commands().empty());
}

TEST_F(HudScene, ADragOnTheLowerScreenSteers) {
  auto& stick = *find("Joystick").getComponent<FloatingJoystick>();
  Pointer p;
  p.id = 7;
  p.position = {200, 200};
  p.down = true;
  e.input().setPointer(p);
  e.frame(1.0 / 60);
  p.position = {200 + 75, 200};  // the background's radius is 150 units, 75 pixels
  e.input().setPointer(p);
  e.frame(1.0 / 60);
  EXPECT_NEAR(stick.horizontal(), 1, 1e-4f);
  EXPECT_NEAR(stick.vertical(), 0, 1e-4f);
}

TEST(UiContent, ABadBindingIsOneLineNamingFileAndPlace) {
  Engine e;
  ore::registerAllTypes();
  std::string err;
  ASSERT_TRUE(content::installContent(e, std::string(ORE_TEST_DIR) + "/fixtures/ui", err)) << err;
  EXPECT_FALSE(e.loadSceneNow("bad/bad_binding.json", -1, err));
  EXPECT_NE(err.find("bad_binding.json: /objects/1/children/0/components/0/onClick: [0]/op: Animator has no "
                     "operation \"Jump\""),
            std::string::npos)
      << err;
}

// The miner and chest rigs load as templates once the rendering types (MeshRenderer,
// materials, primitives) are part of the program.
TEST(UiContent, TheRigTemplatesLoad) {
  Engine e;
  ore::registerAllTypes();
  if (!TypeRegistry::global().find("MeshRenderer"))
    GTEST_SKIP() << "the rendering module is not in this build";
  std::string err;
  ASSERT_TRUE(content::installContent(e, ORE_CONTENT_DIR, err)) << err;
  for (const char* path : {"@templates/miner.json", "@templates/chest.json"}) {
    auto t = Assets::load<TemplateSource>(path, err);
    ASSERT_TRUE(t) << err;
    Object* o = instantiate(Prefab(t), {0, 0, 0}, Quat(1, 0, 0, 0));
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->getComponent<anim::Animator>()->controller);
  }
}
