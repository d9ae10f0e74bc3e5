#pragma once
// Render tests: a real GL context (EGL surfaceless, or a hidden window under Xvfb), an
// engine with the render service drawing into an offscreen target, and pixel reads.
// Each test runs once on OpenGL 3.3 core and once on OpenGL ES 3.0; it is skipped with the
// reason when no context can be made.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "engine/app/GlContext.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/MeshFilter.h"
#include "engine/gfx/GfxTypes.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Material.h"
#include "engine/gfx/MeshRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/Primitives.h"
#include "engine/gfx/RenderService.h"

namespace render_test {

using engine::app::GlApi;

struct Rgb {
  int r, g, b;
};

inline std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

/// Channels within `tolerance` of the expected 0..255 values.
inline ::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance = 3) {
  if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
      std::abs(actual.b - expected.b) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel " << actual << ", expected " << expected << " +-" << tolerance;
}

inline Rgb toRgb(const engine::Color& c) {
  auto ch = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  return {ch(c.r), ch(c.g), ch(c.b)};
}

class RenderTest : public ::testing::TestWithParam<GlApi> {
 protected:
  static constexpr int kWidth = 64, kHeight = 64;

  void SetUp() override {
    static std::map<GlApi, std::unique_ptr<engine::app::HeadlessGl>> contexts;
    static std::map<GlApi, std::string> failures;
    if (!contexts.count(GetParam()) && !failures.count(GetParam())) {
      std::string error;
      auto gl = engine::app::HeadlessGl::create(GetParam(), error);
      if (gl)
        contexts[GetParam()] = std::move(gl);
      else
        failures[GetParam()] = error;
    }
    if (!contexts.count(GetParam())) GTEST_SKIP() << "no GL context: " << failures[GetParam()];
    ASSERT_TRUE(contexts[GetParam()]->makeCurrent());
    engine::gfx::registerGfxTypes();
    engine_ = std::make_unique<engine::Engine>();
    render_ = &engine_->addService<engine::gfx::RenderService>();
    std::string error;
    auto gpu = engine::gfx::GpuRenderer::create(error);
    ASSERT_TRUE(gpu) << error;
    // The game compiles a variant when a frame first needs it; every one compiles here.
    ASSERT_TRUE(gpu->compileAllShaders(error)) << error;
    target_ = engine::gfx::RenderTarget::create(kWidth, kHeight, error);
    ASSERT_TRUE(target_) << error;
    render_->setGpu(std::move(gpu));
    render_->setTarget(target_->framebuffer(), kWidth, kHeight);
    engine::gfx::Overlay::current().setScreenSize({kWidth, kHeight});
    // Plain light for predictable colours: none from the sun, full ambient.
    auto& lighting = engine_->activeScene().settings.lighting;
    lighting.color = engine::Color{0, 0, 0, 1};
    lighting.ambient = engine::Color{1, 1, 1, 1};
  }

  void TearDown() override {
    if (render_) {
      EXPECT_EQ(render_->gpu()->takeError("after the test"), "");
      render_->setGpu(nullptr);
    }
    target_.reset();
    engine_.reset();
  }

  engine::Engine& engine() { return *engine_; }
  engine::Scene& scene() { return engine_->activeScene(); }
  engine::gfx::RenderService& render() { return *render_; }

  /// A camera at `position` looking along +Z with a background colour.
  engine::gfx::Camera& addCamera(engine::Vec3 position, engine::Color background) {
    engine::Object& o = scene().createObject("Camera");
    o.setTag("MainCamera");
    o.transform().setPosition(position);
    auto& cam = o.addComponent<engine::gfx::Camera>();
    cam.backgroundColor = background;
    return cam;
  }

  engine::gfx::MeshRenderer& addMesh(const char* primitive, engine::Vec3 position,
                                     std::shared_ptr<engine::gfx::Material> material,
                                     engine::Vec3 scale = engine::Vec3(1)) {
    engine::Object& o = scene().createObject(primitive);
    o.transform().setPosition(position);
    o.transform().setLocalScale(scale);
    // Through the asset cache, as content gets it: one mesh per primitive.
    std::string error;
    o.addComponent<engine::MeshFilter>().mesh =
        engine::Assets::load<engine::Mesh>(std::string("primitive:") + primitive, error);
    auto& r = o.addComponent<engine::gfx::MeshRenderer>();
    r.setSharedMaterial(std::move(material));
    return r;
  }

  static std::shared_ptr<engine::gfx::Material> unlit(engine::Color c) {
    auto m = std::make_shared<engine::gfx::Material>(engine::gfx::ShaderKind::Unlit);
    m->setColor(c);
    return m;
  }

  /// Draws into a new target of the same size with this depth buffer from now on.
  ::testing::AssertionResult useDepthBuffer(engine::gfx::DepthBuffer depth) {
    std::string error;
    auto target = engine::gfx::RenderTarget::create(kWidth, kHeight, error, depth);
    if (!target) return ::testing::AssertionFailure() << error;
    target_ = std::move(target);
    render_->setTarget(target_->framebuffer(), kWidth, kHeight);
    return ::testing::AssertionSuccess();
  }

  /// The last frame's statistics.
  const engine::gfx::RenderStats& stats() const { return render_->stats(); }
  /// Runs one frame and reads the target.
  void draw() {
    engine_->frame(1.0 / 60.0);
    pixels_ = render_->readPixels();
  }

  /// A pixel of the last frame, (0, 0) at the top left.
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }

  /// The pixel under a world point, as the main camera sees it.
  Rgb atWorld(engine::Vec3 world) const {
    const engine::Vec3 s = engine::gfx::Camera::rendering()->worldToScreenPoint(world, {kWidth, kHeight});
    return at(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
  }

  int countNot(const Rgb& background, int tolerance = 8) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += near(at(x, y), background, tolerance) ? 0 : 1;
    return n;
  }

 private:
  std::unique_ptr<engine::Engine> engine_;
  engine::gfx::RenderService* render_ = nullptr;
  std::unique_ptr<engine::gfx::RenderTarget> target_;
  std::vector<std::uint8_t> pixels_;
};

inline std::string apiName(const ::testing::TestParamInfo<GlApi>& info) {
  return info.param == GlApi::Es30 ? "GLES30" : "GL33";
}

}  // namespace render_test

#define ORE_RENDER_TEST_SUITE(Suite) \
  INSTANTIATE_TEST_SUITE_P(Apis, Suite, ::testing::Values(GlApi::Core33, GlApi::Es30), ::render_test::apiName)
