// Frame preparation without GL: grouping into instanced batches, culling, ordering.
#include "engine/gfx/FrameBuilder.h"

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/Mesh.h"
#include "engine/core/MeshFilter.h"
#include "engine/gfx/BlobShadow.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/LineRenderer.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Texture.h"

namespace engine::gfx {
namespace {

// Sets up a scene with one camera tagged as the main one, 10 units back on Z and facing +Z, and
// helpers to fill the scene and build its draw list. No GL context is needed: the tests read
// batches, instances and counters straight from the list.
class Frames : public ::testing::Test {
 protected:
  void SetUp() override {
    registerGfxTypes();
    Object& cam = e.activeScene().createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, 0, -10});
    camera = &cam.addComponent<Camera>();
  }
  // Returns the renderer so that a test can go on to change its transform, its object or its
  // static flag.
  MeshRenderer& add(const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& m, Vec3 at) {
    Object& o = e.activeScene().createObject();
    o.transform().setPosition(at);
    o.addComponent<MeshFilter>().mesh = mesh;
    auto& r = o.addComponent<MeshRenderer>();
    r.setSharedMaterial(m);
    return r;
  }
  // Loading by the same name gives the same shared mesh, which lets separate calls end up in one
  // batch. The error text is dropped, so a wrong name shows up only as a null mesh.
  static std::shared_ptr<Mesh> mesh(const char* name) {
    std::string error;
    return Assets::load<Mesh>(std::string("primitive:") + name, error);
  }
  // Refills the one list and returns a reference to it, so a reference kept from an earlier call
  // shows the newest frame, not the old one.
  const DrawList& build() {
    builder.build(540, 960, list);
    return list;
  }

  Engine e;
  Camera* camera = nullptr;
  FrameBuilder builder;
  DrawList list;
};

TEST_F(Frames, IdenticalMeshAndMaterialPairsShareOneInstancedBatch) {
  const char* shapes[] = {"cube", "sphere", "cylinder", "capsule"};
  std::vector<std::shared_ptr<Material>> materials;
  for (int i = 0; i < 5; ++i) {
    materials.push_back(std::make_shared<Material>());
    // A differing property value keeps the five materials from being grouped together.
    materials.back()->setFloat("_Kind", static_cast<float>(i));
  }
  // i % 4 picks the shape and (i / 4) % 5 the material, so the 20 pairs repeat every 20 objects
  // and each pair gets 20 instances.
  for (int i = 0; i < 400; ++i)
    add(mesh(shapes[i % 4]), materials[(i / 4) % 5], {i % 20 - 10.0f, i / 20 - 10.0f, 20});
  const DrawList& l = build();
  EXPECT_EQ(l.stats.batches, 20);
  EXPECT_EQ(l.stats.instances, 400);
  EXPECT_EQ(l.stats.drawCalls, 20);
  long long triangles = 0;
  for (const auto& b : l.opaque)
    triangles += static_cast<long long>(b.mesh->triangleCount()) * b.instanceCount;
  EXPECT_EQ(l.stats.triangles, triangles);
}

// A turned child under a parent with uneven scale has a sheared world matrix, which no position,
// rotation and scale can express, so all 16 elements are compared.
TEST_F(Frames, InstancesCarryTheWorldMatrixOfTheirObject) {
  Object& parent = e.activeScene().createObject("Parent");
  parent.transform().setPosition({1, 2, 3});
  parent.transform().setEulerAngles({10, 70, 30});
  parent.transform().setLocalScale({2, 1, 0.5f});
  MeshRenderer& child = add(mesh("cube"), std::make_shared<Material>(), {0, 0, 0});
  // Without keeping the world placement the local values are taken as they are; they are set right
  // after.
  child.transform().setParent(&parent.transform(), false);
  child.transform().setLocalPosition({0.5f, -1, 2});
  child.transform().setLocalEulerAngles({0, 45, 5});
  const DrawList& l = build();
  ASSERT_EQ(l.instances.size(), 1u);
  const Mat4 expected = child.transform().localToWorld();
  // Matrices are indexed by column first, then row.
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_NEAR(l.instances[0].model[c][r], expected[c][r], 1e-5) << c << "," << r;
}

TEST_F(Frames, ColourOnlyDifferencesShareABatchOtherDifferencesDoNot) {
  auto base = std::make_shared<Material>();
  auto red = base->clone();
  red->setColor(Color{1, 0, 0, 1});
  auto textured = base->clone();
  textured->setTexture("_MainTex", Texture::solid(1, 1, 0xff00ffff));
  auto cube = mesh("cube");
  add(cube, base, {0, 0, 0});
  add(cube, red, {1, 0, 0});
  add(cube, textured, {2, 0, 0});
  const DrawList& l = build();
  ASSERT_EQ(l.opaque.size(), 2u);
  EXPECT_EQ(l.opaque[0].instanceCount, 2u);
  // Instances of an opaque batch keep the order of creation here, so the red cube is the second
  // one.
  EXPECT_EQ(l.instances[l.opaque[0].firstInstance + 1].color, Vec4(1, 0, 0, 1))
      << "the colour travels per instance";
}

TEST_F(Frames, WhatTheCameraCannotSeeIsCulled) {
  auto m = std::make_shared<Material>();
  add(mesh("cube"), m, {0, 0, 0});
  add(mesh("cube"), m, {0, 0, -20});   // behind the camera
  add(mesh("cube"), m, {0, 0, 2000});  // past the far plane
  add(mesh("cube"), m, {300, 0, 10});  // far off to the side
  const DrawList& l = build();
  EXPECT_EQ(l.stats.instances, 1);
  // Culling counts renderers, not batches: the three hidden cubes share mesh and material with the
  // visible one.
  EXPECT_EQ(l.stats.culled, 3);
}

TEST_F(Frames, BlendedBatchesAndTheirInstancesGoFarToNear) {
  auto glass = std::make_shared<Material>(ShaderKind::Transparent);
  auto water = std::make_shared<Material>(ShaderKind::Water);
  auto cube = mesh("cube");
  add(cube, glass, {0, 0, 5});
  add(cube, glass, {0, 0, 30});
  add(cube, glass, {0, 0, 15});
  add(mesh("plane"), water, {0, -2, 50});
  add(cube, std::make_shared<Material>(), {0, 0, 0});
  const DrawList& l = build();
  ASSERT_EQ(l.opaque.size(), 1u);
  ASSERT_EQ(l.blended.size(), 2u);
  // The water at z = 50 lies beyond the farthest glass cube at 30, so its batch is drawn first.
  EXPECT_EQ(l.blended[0].shader, ShaderKind::Water);
  const DrawBatch& g = l.blended[1];
  ASSERT_EQ(g.instanceCount, 3u);
  // Created at 5, 30 and 15, the cubes must come out as 30, 15, 5. Column 3 of the model matrix
  // holds the position.
  for (std::uint32_t i = 0; i < 3; ++i)
    EXPECT_EQ(l.instances[g.firstInstance + i].model[3].z, (std::array<float, 3>{30, 15, 5}[i]));
  EXPECT_FALSE(g.cullBackFaces);
}

// Static parts with one material merge into a single mesh even when their shapes differ: here five
// spheres at even and five cubes at odd places.
TEST_F(Frames, StaticRenderersMergePerMaterialAndFollowChanges) {
  auto m = std::make_shared<Material>();
  std::vector<MeshRenderer*> parts;
  for (int i = 0; i < 10; ++i) {
    parts.push_back(&add(mesh(i % 2 ? "cube" : "sphere"), m, {static_cast<float>(i), 0, 0}));
    parts.back()->isStatic = true;
  }
  const DrawList& l = build();
  ASSERT_EQ(l.opaque.size(), 1u);
  EXPECT_EQ(l.stats.staticBatches, 1);
  const Mesh* merged = l.opaque[0].mesh;
  EXPECT_EQ(merged->vertexCount(), 5 * (mesh("cube")->vertexCount() + mesh("sphere")->vertexCount()));
  const auto version = merged->version();
  build();
  // An unchanged frame reuses the same mesh object and leaves its version alone.
  EXPECT_EQ(list.opaque[0].mesh, merged);
  EXPECT_EQ(merged->version(), version) << "nothing moved: no rebuild";
  // Part 3 is a cube, so raising it to y = 7 puts its top at 7.5.
  parts[3]->transform().setPosition({3, 7, 0});
  build();
  EXPECT_NEAR(list.opaque[0].mesh->bounds().max.y, 7.5f, 1e-4) << "a moved part rebuilds the merge";
  parts[3]->object().setActive(false);
  build();
  EXPECT_EQ(list.opaque[0].mesh->vertexCount(),
            5 * mesh("sphere")->vertexCount() + 4 * mesh("cube")->vertexCount());
}

// Two points make four vertices, a pair at each point, spread across both the line and the
// direction to the camera. The ribbon therefore has to be made anew when the camera moves: seen
// from above it spreads along Z.
TEST_F(Frames, LineRibbonFacesTheCamera) {
  LineRenderer& line = e.activeScene().createObject().addComponent<LineRenderer>();
  line.positions = {{-1, 0, 0}, {1, 0, 0}};
  line.width = 0.2f;
  const DrawList& l = build();
  ASSERT_EQ(l.opaque.size(), 1u);
  const Mesh& ribbon = *l.opaque[0].mesh;
  ASSERT_EQ(ribbon.vertexCount(), 4u);
  // Seen from -Z the ribbon spreads along Y, by half the width either side.
  EXPECT_NEAR(std::abs(ribbon.positions[0].y - ribbon.positions[1].y), 0.2f, 1e-5);
  EXPECT_NEAR(ribbon.positions[0].z, 0, 1e-5);
  camera->transform().setPosition({0, 10, 0});
  // Looking straight down is parallel to world up, so +Z is passed as the up direction.
  camera->transform().lookAt({0, 0, 0}, {0, 0, 1});
  build();
  const Mesh& fromAbove = *list.opaque[0].mesh;
  EXPECT_NEAR(std::abs(fromAbove.positions[0].z - fromAbove.positions[1].z), 0.2f, 1e-5);
}

TEST_F(Frames, BlobShadowsAreOneBatchOfFlatDiscs) {
  for (int i = 0; i < 3; ++i) {
    Object& o = e.activeScene().createObject();
    o.transform().setPosition({static_cast<float>(i), 1, 0});
    o.addComponent<BlobShadow>().offset = {0, -0.98f, 0};
  }
  const DrawList& l = build();
  ASSERT_EQ(l.blended.size(), 1u);
  EXPECT_EQ(l.blended[0].instanceCount, 3u);
  const InstanceData& d = l.instances[l.blended[0].firstInstance];
  // The object's height 1 plus the offset -0.98 leaves the disc at 0.02. The facing test below
  // uses w = 0, which turns a direction without moving it.
  EXPECT_NEAR(d.model[3].y, 0.02f, 1e-5);
  // The quad's facing (-Z) is turned to +Y.
  EXPECT_NEAR(glm::normalize(Vec3(d.model * Vec4(0, 0, -1, 0))).y, 1, 1e-5);
}

TEST_F(Frames, TheMainCameraIsTheTaggedOneElseTheFirst) {
  Object& other = e.activeScene().createObject("Other");
  Camera& second = other.addComponent<Camera>();
  EXPECT_EQ(Camera::main(), camera);
  EXPECT_EQ(Camera::rendering(), camera);
  camera->object().setTag("Untagged");
  // main() insists on the tag, while rendering() falls back to the first enabled camera.
  EXPECT_EQ(Camera::main(), nullptr);
  EXPECT_EQ(Camera::rendering(), camera) << "first camera in creation order";
  camera->setEnabled(false);
  EXPECT_EQ(Camera::rendering(), &second);
  second.setEnabled(false);
  // Building without an enabled camera is allowed and is reported in the list.
  EXPECT_FALSE(build().hasCamera);
}

// Water is the one reader of the camera's depth texture; the depth pass draws only the
// opaque batches that can lie behind it (below the water's highest point, waves included)
// when the camera looks from above, everything from below, and nothing without water.
TEST_F(Frames, TheDepthPassDrawsOnlyWhatCanLieBehindTheWater) {
  struct Case {
    const char* what;
    bool water;
    DepthTextureMode mode;
    float cameraHeight;
    bool ground, low, high;  // in the depth pass
  };
  const Case cases[] = {
      {"water seen from above", true, DepthTextureMode::Depth, 5, true, true, false},
      {"water seen from below its top", true, DepthTextureMode::Depth, 0.05f, true, true, true},
      {"no water in view", false, DepthTextureMode::Depth, 5, false, false, false},
      {"no depth texture asked for", true, DepthTextureMode::None, 5, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh scene keeps the objects of one case out of the next. The fixture's camera belongs to
    // the replaced scene, so this test makes its own and leaves the `camera` member alone.
    e.setActiveScene(std::make_unique<Scene>(e, "Case", -1));
    Object& cam = e.activeScene().createObject("Camera");
    cam.setTag("MainCamera");
    cam.transform().setPosition({0, c.cameraHeight, -10});
    cam.addComponent<Camera>().depthTextureMode = c.mode;
    // The returned pointer serves to find the material's batch again in the finished list.
    auto place = [&](const char* shape, const std::shared_ptr<Material>& m, Vec3 at) {
      Object& o = e.activeScene().createObject();
      o.transform().setPosition(at);
      o.addComponent<MeshFilter>().mesh = mesh(shape);
      o.addComponent<MeshRenderer>().setSharedMaterial(m);
      return m.get();
    };
    // A different kind for each cube keeps the three in separate batches; in a shared batch their
    // depth flags could not be told apart.
    auto opaque = [](float kind) {
      auto m = std::make_shared<Material>();
      m->setFloat("_Kind", kind);
      return m;
    };
    auto water = std::make_shared<Material>(ShaderKind::Water);
    water->setFloat("_WaveHeight", -0.1f);  // a wave reaches its height either way
    if (c.water) place("plane", water, {0, 0, 20});
    // The unit cube reaches 0.5 above and below its centre.
    const Material* ground = place("cube", opaque(1), {0, -0.4f, 20});
    const Material* low = place("cube", opaque(2), {2, 0.55f, 20});    // bottom 0.05, under the crest 0.1
    const Material* high = place("cube", opaque(3), {-2, 0.65f, 20});  // bottom 0.15
    FrameBuilder frames;
    DrawList l;
    frames.build(540, 960, l);
    ASSERT_EQ(l.opaque.size(), 3u);
    auto inPass = [&](const Material* m) {
      for (const DrawBatch& b : l.opaque)
        if (b.material == m) return b.inDepthPass;
      ADD_FAILURE() << "no batch";
      return false;
    };
    EXPECT_EQ(inPass(ground), c.ground);
    EXPECT_EQ(inPass(low), c.low);
    EXPECT_EQ(inPass(high), c.high);
    // The depth pass has its own counter: the ordinary draw calls still equal the batches,
    // whatever it draws.
    const int drawn = int(c.ground) + int(c.low) + int(c.high);
    EXPECT_EQ(l.depthPass, drawn > 0);
    EXPECT_EQ(l.stats.depthPassDraws, drawn);
    EXPECT_EQ(l.stats.drawCalls, l.stats.batches);
  }
}

// The point (1, 2, 5) is straight ahead of a camera at (1, 2, -5), so it lands in the middle of a
// 540 x 960 screen, at (270, 480), with its distance 10 as z.
TEST(CameraMaths, WorldToScreenAndBack) {
  Engine e;
  registerGfxTypes();
  Object& o = e.activeScene().createObject();
  Camera& cam = o.addComponent<Camera>();
  o.transform().setPosition({1, 2, -5});
  const Vec2 screen(540, 960);
  const Vec3 centre = cam.worldToScreenPoint({1, 2, 5}, screen);
  EXPECT_NEAR(centre.x, 270, 1e-3);
  EXPECT_NEAR(centre.y, 480, 1e-3);
  EXPECT_NEAR(centre.z, 10, 1e-4);
  const Vec3 right = cam.worldToScreenPoint({2, 2, 5}, screen);
  EXPECT_GT(right.x, 270) << "+X is to the right";
  const Ray ray = cam.screenPointToRay({right.x, right.y}, screen);
  // Follows the ray to the plane z = 5, where it must meet the point (2, 2) that was projected.
  const float t = (5 - ray.origin.z) / ray.direction.z;
  const Vec3 hit = ray.origin + ray.direction * t;
  EXPECT_NEAR(hit.x, 2, 1e-3);
  EXPECT_NEAR(hit.y, 2, 1e-3);
}

}  // namespace
}  // namespace engine::gfx
