// Pixels of real frames: colours at known places, lighting, fog, lines, particles, material
// sharing and the overlay, on OpenGL 3.3 core and OpenGL ES 3.0.
#include "engine/gfx/Camera.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/ParticleSystem.h"
#include "engine/gfx/Texture.h"
#include "tests/engine/gfx/RenderFixture.h"

namespace render_test {
namespace {

using engine::Color;
using engine::Vec3;
using engine::gfx::Material;
using engine::gfx::ShaderKind;

class Render : public RenderTest {
 protected:
  // Deep water over a ground 5 m below on the left, shallow water over one 5 cm below on
  // the right, seen from above.
  engine::gfx::Camera& addWaterOverTwoDepths() {
    auto& cam = addCamera({0, 10, 0}, Color{0, 0, 0, 1});
    cam.transform().setEulerAngles({90, 0, 0});  // looking straight down
    auto water = std::make_shared<Material>(ShaderKind::Water);
    water->setColor(Color{0, 0, 1, 0.5f});
    water->setColor("_DeepColor", Color{1, 0, 0, 1});
    water->setFloat("_DepthFade", 1);
    water->setFloat("_FoamWidth", 0.001f);
    water->setFloat("_WaveHeight", 0);
    addMesh("plane", Vec3(0), water);
    addMesh("cube", {-2.5f, -5.05f, 0}, unlit(Color{0, 0, 0, 1}), {5, 0.1f, 10});
    addMesh("cube", {2.5f, -0.1f, 0}, unlit(Color{0, 0, 0, 1}), {5, 0.1f, 10});
    return cam;
  }
};
ORE_RENDER_TEST_SUITE(Render);

TEST_P(Render, CubeOnBackgroundAtKnownPixels) {
  addCamera({0, 0, -5}, Color{0, 0, 1, 1});
  addMesh("cube", Vec3(0), unlit(Color{1, 0, 0, 1}));
  draw();
  // The front face, 4.5 m away under a 60 degree field of view, spans 6.2 pixels either
  // side of the centre of the 64 x 64 target.
  for (auto [x, y] : {std::pair{32, 32}, {28, 28}, {36, 36}, {27, 36}})
    EXPECT_TRUE(near(at(x, y), {255, 0, 0})) << x << "," << y;
  for (auto [x, y] : {std::pair{0, 0}, {63, 63}, {41, 32}, {32, 22}, {23, 32}})
    EXPECT_TRUE(near(at(x, y), {0, 0, 255})) << x << "," << y;
}

TEST_P(Render, StandardShaderLightsWithTheSunAndAmbient) {
  auto& lighting = scene().settings.lighting;
  lighting.direction = {0, 0, 0};  // the light travels along +Z, onto the face the camera sees
  lighting.color = Color{0.5f, 0.5f, 0.5f, 1};
  lighting.ambient = Color{0.2f, 0.2f, 0.2f, 1};
  addCamera({0, 0, -5}, Color{0, 0, 0, 1});
  auto lit = std::make_shared<Material>(ShaderKind::Standard);
  lit->setColor(Color{1, 0.5f, 0, 1});
  auto& r = addMesh("cube", Vec3(0), lit);
  // Vertex colours multiply in.
  auto mesh = std::make_shared<engine::Mesh>(*engine::gfx::makePrimitive("cube"));
  mesh->colors.assign(mesh->positions.size(), Color{1, 1, 0.5f, 1});
  r.getComponent<engine::MeshFilter>()->mesh = mesh;
  draw();
  EXPECT_TRUE(near(at(32, 32), toRgb(Color{0.7f, 0.35f, 0})));
  // Turned edge-on to the light, only the ambient part is left.
  lighting.direction = {0, 90, 0};
  draw();
  EXPECT_TRUE(near(at(32, 32), toRgb(Color{0.2f, 0.1f, 0})));
}

// Standard, Unlit, Transparent and Particle are one GL program told apart per batch:
// side by side in one frame, each keeps its own lighting and alpha.
TEST_P(Render, ShadersSharingAProgramKeepTheirOwnLightAndAlpha) {
  auto& lighting = scene().settings.lighting;
  lighting.direction = {0, 0, 0};  // onto the faces the camera sees
  lighting.color = Color{0.5f, 0.5f, 0.5f, 1};
  lighting.ambient = Color{0.2f, 0.2f, 0.2f, 1};
  addCamera({0, 0, -10}, Color{0, 0, 1, 1});
  const struct {
    ShaderKind kind;
    float x;
    // (1, 0.5, 0) at half alpha, lit to 0.7 of it or not; opaque, or blended over blue
    // twice (a blended cube shows its back face through its front one).
    Color expected;
  } cases[] = {{ShaderKind::Standard, -3, {0.7f, 0.35f, 0, 1}},
               {ShaderKind::Transparent, -1, {0.525f, 0.2625f, 0.25f, 1}},
               {ShaderKind::Unlit, 1, {1, 0.5f, 0, 1}},
               {ShaderKind::Particle, 3, {0.75f, 0.375f, 0.25f, 1}}};
  for (const auto& c : cases) {
    auto m = std::make_shared<Material>(c.kind);
    m->setColor(Color{1, 0.5f, 0, 0.5f});
    addMesh("cube", {c.x, 0, 0}, m);
  }
  draw();
  for (const auto& c : cases)
    EXPECT_TRUE(near(atWorld({c.x, 0, -0.5f}), toRgb(c.expected))) << engine::gfx::shaderName(c.kind);
}

TEST_P(Render, FogTurnsFarObjectsTowardTheFogColour) {
  struct Case {
    bool enabled;
    float distance;  // from the camera to the cube's front face
  } cases[] = {{false, 60}, {true, 2}, {true, 15}, {true, 60}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "fog " << c.enabled << " at " << c.distance << " m");
    auto& fog = scene().settings.fog;
    fog.enabled = c.enabled;
    fog.color = Color{0, 1, 0, 1};
    fog.density = 0.05f;
    engine::Object* cam = engine().findWithTag("MainCamera");
    // The scene is kept from case to case, so the camera is added in the first pass only.
    if (!cam) addCamera({0, 0, 0}, Color{0, 0, 0, 1});
    // A cube big enough to fill the centre at every distance.
    for (const auto& o : scene().objects())
      if (o->name() == "cube") engine().destroyImmediate(*o);
    // The size grows with the distance, so the cube fills the same angle in each case. Its centre
    // lies half a size behind the front face: at 60 m the cube is 30 m wide, centred at 75 m, and
    // its face is at 60 m.
    const float size = c.distance * 0.5f;
    addMesh("cube", {0, 0, c.distance + size * 0.5f}, unlit(Color{1, 1, 1, 1}), Vec3(size));
    draw();
    // Squared exponential fog: the part of the colour that survives is exp(-(density d)^2).
    const float keep = c.enabled ? std::exp(-std::pow(0.05f * c.distance, 2.0f)) : 1.0f;
    // Green stays full because the white cube and the green fog both have it, while red and blue
    // fade with the fog. With a density of 0.05 the cube keeps 0.99 of them at 2 m, 0.57 at 15 m
    // and next to nothing at 60 m.
    EXPECT_TRUE(near(at(32, 32), toRgb(Color{keep, 1, keep})));
  }
}

TEST_P(Render, LineRendererCoversItsPathAndNothingElse) {
  addCamera({0, 0, -10}, Color{0, 0, 0, 1});
  engine::Object& o = scene().createObject("Line");
  auto& line = o.addComponent<engine::gfx::LineRenderer>();
  line.positions = {{-3, -2, 0}, {0, 0, 0}, {3, 2, 0}};
  line.width = 0.4f;
  line.setSharedMaterial(unlit(Color{1, 1, 1, 1}));
  draw();
  for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) {
    // The three points of the line are collinear, so mixing its two ends gives points on the
    // ribbon. At t = 0.5 the sample falls on the middle point, where the two segments join.
    const Vec3 p = glm::mix(Vec3(-3, -2, 0), Vec3(3, 2, 0), t);
    EXPECT_TRUE(near(atWorld(p), {255, 255, 255})) << "t " << t;
    // A metre off the line, at right angles to it.
    EXPECT_TRUE(near(atWorld(p + Vec3(-0.55f, 0.83f, 0)), {0, 0, 0})) << "t " << t;
  }
  // This is 1.5 times the end point (3, 2), so it lies on the line's own direction but beyond its
  // end.
  EXPECT_TRUE(near(atWorld({4.5f, 3, 0}), {0, 0, 0})) << "past the end";
}

TEST_P(Render, LineRibbonUsesTheTextureScaleAlongItsLength) {
  addCamera({0, 0, -10}, Color{0, 0, 0, 1});
  // Two texels: red for u < 0.5, green above.
  auto tex =
      std::make_shared<engine::gfx::Texture>(2, 1, std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255});
  tex->linear = false;
  auto mat = unlit(Color{1, 1, 1, 1});
  mat->setTexture("_MainTex", tex);
  engine::Object& o = scene().createObject("Line");
  auto& line = o.addComponent<engine::gfx::LineRenderer>();
  line.positions = {{-4, 0, 0}, {4, 0, 0}};
  line.width = 0.5f;
  line.setSharedMaterial(mat);
  draw();
  EXPECT_TRUE(near(atWorld({-1.5f, 0, 0}), {255, 0, 0}));  // u 0.31
  EXPECT_TRUE(near(atWorld({1.5f, 0, 0}), {0, 255, 0}));   // u 0.69
  mat->setTextureScale("_MainTex", {2, 1});
  draw();
  EXPECT_TRUE(near(atWorld({-1.5f, 0, 0}), {0, 255, 0}));  // u 0.62 after scaling
  EXPECT_TRUE(near(atWorld({1.5f, 0, 0}), {255, 0, 0}));   // u 1.38: repeats into red
}

TEST_P(Render, InstancedParticlesAreVisibleAndClearAtOnce) {
  addCamera({0, 0, -6}, Color{0, 0, 0, 1});
  engine::Object& o = scene().createObject("Sparks");
  auto& ps = o.addComponent<engine::gfx::ParticleSystem>();
  // With no steady emission, the burst at time 0 is the only source, which makes the count exactly
  // 40.
  ps.emissionRate = 0;
  ps.bursts = {{0, 40}};
  // Without speed the particles stay where they were born, and their lifetime of 10 outlasts the
  // draw.
  ps.startSpeed = 0;
  ps.lifetime = 10;
  ps.startSize = 0.25f;
  ps.shape = engine::gfx::ParticleShape::Sphere;
  ps.shapeRadius = 1.5f;
  // A fixed seed makes the scatter of particles repeatable.
  ps.randomSeed = 7;
  auto mat = std::make_shared<Material>(ShaderKind::Particle);
  mat->setColor(Color{1, 1, 1, 1});
  ps.material = mat;
  draw();
  ASSERT_EQ(ps.particleCount(), 40);
  EXPECT_EQ(render().stats().batches, 1) << "one instanced draw for every particle";
  EXPECT_EQ(render().stats().instances, 40);
  const int lit = countNot({0, 0, 0});
  EXPECT_GT(lit, 40) << "each particle covers a few pixels";
  // The stored positions are projected back onto the picture, which ties what was drawn to what
  // the system reports. The last argument widens the colour tolerance.
  for (const auto& p : ps.particles()) EXPECT_TRUE(near(atWorld(p.position), {255, 255, 255}, 12));
  ps.clear();
  draw();
  EXPECT_EQ(countNot({0, 0, 0}), 0);
}

TEST_P(Render, SharedMaterialChangeReachesEveryUserAndACopyOnlyItsOwner) {
  addCamera({0, 0, -6}, Color{0, 0, 0, 1});
  auto shared = unlit(Color{1, 0, 0, 1});
  auto& left = addMesh("cube", {-1.5f, 0, 0}, shared);
  auto& right = addMesh("cube", {1.5f, 0, 0}, shared);
  draw();
  EXPECT_TRUE(near(atWorld({-1.5f, 0, -0.5f}), {255, 0, 0}));
  EXPECT_TRUE(near(atWorld({1.5f, 0, -0.5f}), {255, 0, 0}));
  EXPECT_EQ(render().stats().batches, 1) << "one mesh, one material: one instanced draw";

  shared->setColor(Color{0, 1, 0, 1});
  draw();
  EXPECT_TRUE(near(atWorld({-1.5f, 0, -0.5f}), {0, 255, 0}));
  EXPECT_TRUE(near(atWorld({1.5f, 0, -0.5f}), {0, 255, 0}));

  right.material()->setColor(Color{0, 0, 1, 1});
  draw();
  EXPECT_TRUE(near(atWorld({-1.5f, 0, -0.5f}), {0, 255, 0}));
  EXPECT_TRUE(near(atWorld({1.5f, 0, -0.5f}), {0, 0, 255}));
  EXPECT_EQ(render().stats().batches, 1) << "materials that differ only in colour still share the draw";

  shared->setColor(Color{1, 1, 1, 1});
  draw();
  EXPECT_TRUE(near(atWorld({-1.5f, 0, -0.5f}), {255, 255, 255}));
  EXPECT_TRUE(near(atWorld({1.5f, 0, -0.5f}), {0, 0, 255}))
      << "the copy no longer follows the shared material";
  EXPECT_EQ(left.sharedMaterial(), shared);
}

TEST_P(Render, StaticGeometryLooksTheSameMergedIntoOneDraw) {
  addCamera({0, 0, -8}, Color{0, 0, 0, 1});
  auto mat = unlit(Color{1, 0.5f, 0, 1});
  std::vector<engine::gfx::MeshRenderer*> parts;
  parts.push_back(&addMesh("cube", {-2, 0, 0}, mat));
  parts.push_back(&addMesh("sphere", {0, 0, 0}, mat));
  parts.push_back(&addMesh("cylinder", {2, 0, 0}, mat, Vec3(0.5f)));
  draw();
  // The unmerged picture is the reference for the merged one.
  const int before = countNot({0, 0, 0});
  const Rgb centre = at(32, 32);
  // The three parts use different meshes, so instancing alone could not put them in one draw.
  // Marking them static lets them be merged, as they share a material.
  for (auto* r : parts) r->isStatic = true;
  draw();
  EXPECT_EQ(render().stats().batches, 1);
  EXPECT_EQ(render().stats().staticBatches, 1);
  // The count has to match exactly, so merging may not shift even an edge pixel.
  EXPECT_EQ(countNot({0, 0, 0}), before);
  EXPECT_TRUE(near(at(32, 32), centre));
  // Moving a static part rebuilds the merged mesh.
  parts[0]->transform().setPosition({-2, 5, 0});
  draw();
  // The cube's old place has to be empty. A merged mesh that kept the old vertices would still
  // show it there.
  EXPECT_TRUE(near(atWorld({-2, 0, -0.5f}), {0, 0, 0}));
}

TEST_P(Render, WaterDeepensWithTheCameraDepthTexture) {
  auto& cam = addWaterOverTwoDepths();
  draw();
  EXPECT_TRUE(near(atWorld({-2.5f, 0, 0}), atWorld({2.5f, 0, 0}), 2))
      << "without a depth texture depth shows nothing";
  EXPECT_TRUE(near(atWorld({2.5f, 0, 0}), {0, 0, 128}));
  cam.depthTextureMode = engine::gfx::DepthTextureMode::Depth;
  draw();
  EXPECT_GT(atWorld({-2.5f, 0, 0}).r, 240) << "deep water takes the deep colour";
  EXPECT_LT(atWorld({2.5f, 0, 0}).r, 30) << "shallow water keeps its own";
  EXPECT_GT(atWorld({2.5f, 0, 0}).b, 110);
  // The depth is the main pass's, copied: nothing is drawn twice for it.
  EXPECT_EQ(stats().drawCalls, stats().batches);
  EXPECT_EQ(stats().depthPassDraws, 1);  // the two grounds are one batch
}

// A window's depth buffer is whatever the driver picked (Mesa's windows have 32 bits): the
// depth texture follows it, so the depth is still copied, not drawn a second time.
TEST_P(Render, WaterDepthIsCopiedFromEveryCommonDepthBuffer) {
  using engine::gfx::DepthBuffer;
  addWaterOverTwoDepths().depthTextureMode = engine::gfx::DepthTextureMode::Depth;
  const struct {
    DepthBuffer depth;
    const char* name;
  } cases[] = {{DepthBuffer::Depth16, "16 bits"},
               {DepthBuffer::Depth32, "32 bits (a Mesa window's)"},
               {DepthBuffer::Depth32F, "32-bit float"},
               {DepthBuffer::Depth24Stencil8, "24 bits with stencil"},
               {DepthBuffer::Depth32FStencil8, "32-bit float with stencil"},
               {DepthBuffer::Depth24, "24 bits"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.depth == DepthBuffer::Depth32 && GetParam() == GlApi::Es30) continue;  // no such format there
    ASSERT_TRUE(useDepthBuffer(c.depth));
    draw();
    EXPECT_GT(atWorld({-2.5f, 0, 0}).r, 240) << "deep water takes the deep colour";
    EXPECT_LT(atWorld({2.5f, 0, 0}).r, 30) << "shallow water keeps its own";
    EXPECT_EQ(stats().drawCalls, stats().batches);
  }
}

TEST_P(Render, OverlayDrawsOverTheScene) {
  addCamera({0, 0, -5}, Color{0, 0, 1, 1});
  addMesh("cube", Vec3(0), unlit(Color{1, 0, 0, 1}));
  // Filled during the frame, as the UI does.
  struct Hud final : engine::Service {
    // The overlay is emptied when a frame starts, so rectangles added before draw() would be lost.
    // A service adds them while the frame is running.
    void onRender() override {
      engine::gfx::Overlay::current().drawRect(nullptr, {0, 0, 32, 16}, {0, 0, 1, 1}, Color{1, 1, 0, 1});
      engine::gfx::Overlay::current().drawRect(nullptr, {24, 24, 16, 16}, {0, 0, 1, 1}, Color{1, 1, 1, 0.5f});
    }
  };
  engine().addService<Hud>();
  draw();
  EXPECT_TRUE(near(at(5, 5), {255, 255, 0}));
  // The second rectangle spans pixels 24 to 39 and the cube ends near 38, so pixel 40 is the first
  // column that shows plain background.
  EXPECT_TRUE(near(at(40, 30), {0, 0, 255}));
  // Half of white plus half of red is (255, 127.5, 127.5), with the halves rounded up.
  EXPECT_TRUE(near(at(32, 32), {255, 128, 128})) << "half-transparent white over the red cube";
}

}  // namespace
}  // namespace render_test
