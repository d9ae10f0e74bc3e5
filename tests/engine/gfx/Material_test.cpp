/*
 * Checks how materials store named properties, how renderers share or copy them, and when a
 * texture's delayed pixels get painted. The material tests work on the object alone: defaults,
 * version counting, cloning and draw state. The renderer tests add components to a scene and
 * follow the step from a shared material to a renderer's own one, which asking for the material
 * triggers and setting a shared one undoes. The texture test runs the same checks for several
 * kinds of first use.
 */
#include "engine/gfx/Material.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Texture.h"
#include "support/EngineHarness.h"

namespace engine::gfx {
namespace {

TEST(Material, PropertiesByName) {
  Material m;
  EXPECT_EQ(m.shader(), ShaderKind::Standard);
  m.setColor("_Color", Color{1, 0, 0, 1});
  // The named property "_Color" and the plain colour accessor are the same value.
  EXPECT_EQ(m.color(), (Color{1, 0, 0, 1}));
  m.setFloat("_Speed", 2);
  m.setColor("_DeepColor", Color{0, 0, 1, 1});
  EXPECT_EQ(m.getFloat("_Speed"), 2);
  // A name that was never set gives back the caller's fallback.
  EXPECT_EQ(m.getFloat("_Missing", 7), 7);
  EXPECT_EQ(m.getColor("_DeepColor"), (Color{0, 0, 1, 1}));
  m.setTextureScale("_Noise", {3, 1});
  m.setTextureOffset("_Noise", {0.5f, 0});
  EXPECT_EQ(m.textureScale("_Noise"), Vec2(3, 1));
  EXPECT_EQ(m.textureOffset("_Noise"), Vec2(0.5f, 0));
  // An unset texture has scale (1, 1), which leaves coordinates unchanged. The next test relies on
  // this when it sets the same value and expects no new version.
  EXPECT_EQ(m.textureScale("_MainTex"), Vec2(1, 1));
  // An unknown shader name is reported by the result and not by an exception.
  EXPECT_FALSE(m.setShader("Toon"));
  EXPECT_TRUE(m.setShader("LaserBeam"));
  EXPECT_TRUE(isBlended(m.shader()));
}

TEST(Material, EditsBumpTheVersionAndCopiesAreNewMaterials) {
  Material m;
  const auto v = m.version();
  m.setTextureScale("_MainTex", {1, 1});  // no change
  EXPECT_EQ(m.version(), v);
  m.setTextureScale("_MainTex", {2, 1});
  EXPECT_GT(m.version(), v);
  m.setPath("@materials/a.json");
  auto copy = m.clone();
  EXPECT_NE(copy->uid(), m.uid());
  EXPECT_EQ(copy->path(), "@materials/a.json (Instance)");
  // The clone already differs in uid and path, so neither counts as draw state.
  EXPECT_TRUE(copy->sameStateAs(m));
  copy->setColor(Color{0, 1, 0, 1});
  EXPECT_TRUE(copy->sameStateAs(m)) << "colour is not part of the draw state";
  // Unlike the colour, a named float does count, so materials that differ in one no longer share a
  // state.
  copy->setFloat("_Speed", 3);
  EXPECT_FALSE(copy->sameStateAs(m));
}

// Each add() makes a new object, so the renderers in a test have only the materials they are
// handed in common.
class RendererMaterials : public ::testing::Test {
 protected:
  void SetUp() override { registerGfxTypes(); }
  MeshRenderer& add() { return e.activeScene().createObject().addComponent<MeshRenderer>(); }
  testing_support::EngineHarness e;
};

TEST_F(RendererMaterials, OwnMaterialIsCopiedFromTheSharedOneOnce) {
  auto shared = std::make_shared<Material>();
  shared->setColor(Color{1, 0, 0, 1});
  MeshRenderer& a = add();
  MeshRenderer& b = add();
  a.setSharedMaterial(shared);
  b.setSharedMaterial(shared);
  EXPECT_FALSE(b.ownsMaterial());
  // Asking for material() is what makes the copy; sharedMaterial() hands out the current one
  // without copying.
  auto own = b.material();
  EXPECT_NE(own, shared);
  EXPECT_EQ(own->color(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b.material(), own) << "later calls return the same copy";
  EXPECT_EQ(b.sharedMaterial(), own) << "the renderer draws with its copy";
  // The copy belongs to b alone, and a still draws with the shared material.
  EXPECT_EQ(a.sharedMaterial(), shared);
  EXPECT_TRUE(b.ownsMaterial());
  b.setSharedMaterial(shared);
  EXPECT_FALSE(b.ownsMaterial()) << "back on the shared one";
}

TEST_F(RendererMaterials, GivenMaterialIsNotCopiedAndMissingOneIsMade) {
  auto given = std::make_shared<Material>();
  MeshRenderer& a = add();
  MeshRenderer& b = add();
  a.setMaterial(given);
  b.setMaterial(given);
  EXPECT_EQ(a.material(), given);
  EXPECT_EQ(b.material(), given) << "one new material for several renderers stays one";
  MeshRenderer& c = add();
  // A new renderer has no material at all, so the one below is made by the call to material() and
  // not by the component's creation.
  EXPECT_FALSE(c.sharedMaterial());
  auto made = c.material();
  ASSERT_TRUE(made);
  EXPECT_EQ(made->shader(), ShaderKind::Standard);
}

TEST_F(RendererMaterials, MaterialsListCopiesEverySlot) {
  auto m1 = std::make_shared<Material>(), m2 = std::make_shared<Material>();
  LineRenderer& line = e.activeScene().createObject().addComponent<LineRenderer>();
  line.setSharedMaterials({m1, m2});
  EXPECT_EQ(line.sharedMaterial(), m1);
  auto own = line.materials();
  ASSERT_EQ(own.size(), 2u);
  EXPECT_NE(own[0], m1);
  EXPECT_NE(own[1], m2);
  // The single accessor returns slot 0 of the copies just made and does not copy again.
  EXPECT_EQ(line.material(), own[0]);
}

TEST_F(RendererMaterials, MaterialFieldIsReflected) {
  MeshRenderer& r = add();
  const FieldInfo* f = MeshRenderer::staticType().field("material");
  ASSERT_TRUE(f);
  auto m = std::make_shared<Material>();
  m->setPath("@materials/x.json");
  r.setSharedMaterial(m);
  // Through reflection a material reads as its path and not as an object.
  EXPECT_EQ(f->get(r), Value("@materials/x.json"));
  EXPECT_TRUE(MeshRenderer::staticType().field("materials"));
  EXPECT_TRUE(MeshRenderer::staticType().field("isStatic"));
}

}  // namespace
}  // namespace engine::gfx

namespace {

// A texture whose pixels are painted when first needed: by the first read, edit or copy,
// once, and without a new version (an upload made after sees the painted pixels).
TEST(Texture, PixelsPaintedOnFirstUseArePaintedOnceByWhateverNeedsThemFirst) {
  using engine::gfx::Texture;
  // The three ways to need the pixels: read, edit and copy. Each must find the painted 7, which
  // proves that painting came first. The copy has to paint its source as well, or the later read
  // of t would paint a second time.
  const std::function<void(Texture&)> uses[] = {
      [](Texture& t) { EXPECT_EQ(t.pixels()[0], 7); },
      [](Texture& t) {
        EXPECT_EQ(t.editPixels({0, 0, 1, 1})[0], 7);
      },
      [](Texture& t) { EXPECT_EQ(Texture(t).pixels()[0], 7); },
  };
  for (const auto& use : uses) {
    Texture t(2, 2, {});
    int painted = 0;
    t.paintOnFirstUse([&](std::vector<std::uint8_t>& px) {
      // 2 x 2 pixels of 4 bytes. The buffer already has its full size when the painter gets it.
      ASSERT_EQ(px.size(), 16u);
      px[0] = 7;
      ++painted;
    });
    const std::uint64_t version = t.version();
    // Asking for the size needs no pixels, so the count below is still 0.
    EXPECT_EQ(t.width(), 2);
    EXPECT_EQ(painted, 0);
    use(t);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(t.pixels()[0], 7);
    EXPECT_EQ(painted, 1);
    // Compares addresses to find the reading case, which works because the loop variable is a
    // reference into the array. A copy would have its own address and the check would silently
    // never run.
    if (&use == &uses[0]) {
      EXPECT_EQ(t.version(), version);  // reading is no edit
    }
  }
}

}  // namespace
