/*
 * Runs one frame in three steps that share `list_` and `prepared_`. onInput empties the overlay
 * and measures the time since the previous frame's start, onRender builds the draw list and draws
 * the scene, and onPresent adds the development overlay and draws everything collected. onPresent
 * relies on onRender having run first in the same frame, and does nothing when that step was
 * skipped.
 */
#include "engine/gfx/RenderService.h"

#include "engine/core/DebugLines.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/gfx/Camera.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/StatsOverlay.h"

namespace engine::gfx {
namespace {
// Over every UI layer, under the statistics panel.
constexpr int kDebugLineLayer = 999999;
}  // namespace

// Defined here, not in the header, because destroying the unique_ptr needs the complete
// GpuRenderer type, which the header only declares.
RenderService::RenderService() = default;
RenderService::RenderService(std::unique_ptr<GpuRenderer> gpu) : gpu_(std::move(gpu)) {}
RenderService::~RenderService() = default;

void RenderService::setGpu(std::unique_ptr<GpuRenderer> gpu) { gpu_ = std::move(gpu); }

void RenderService::setTarget(unsigned framebuffer, int width, int height) {
  framebuffer_ = framebuffer;
  width_ = width > 0 ? width : 1;
  height_ = height > 0 ? height : 1;
}

void RenderService::onInput() {
  Overlay::current().clear();
  const double now = engine().time().realtime();
  frameMs_ = (now - lastFrameStart_) * 1000.0;
  lastFrameStart_ = now;
}

void RenderService::onRender() {
  // Cleared before the early return, so a skipped frame cannot present the previous list again.
  prepared_ = false;
  if (!enabled_ || (!gpu_ && !prepareHeadless_)) return;
  builder_.build(width_, height_, list_);
  prepared_ = true;
  if (gpu_) {
    const int calls = gpu_->drawScene(list_, framebuffer_);
    list_.stats.drawCalls = calls;
  }
}

void RenderService::onPresent() {
  if (!prepared_) return;
  Overlay& overlay = Overlay::current();
  if (statsOverlay_) {
    drawDebugLines(overlay);
    // The text is formatted before the overlay's draw calls are added below, so the panel shows
    // the count without them.
    drawStatsOverlay(overlay, formatStats(list_.stats, frameMs_), overlayScale_);
  }
  if (gpu_) {
    list_.stats.drawCalls += gpu_->drawOverlay(overlay, framebuffer_, width_, height_);
    gpu_->endFrame();
  } else {
    list_.stats.drawCalls += static_cast<int>(overlay.commands().size());
  }
}

void RenderService::drawDebugLines(Overlay& overlay) const {
  const Camera* cam = Camera::rendering();
  if (!cam) return;
  const Vec2 screen(static_cast<float>(width_), static_cast<float>(height_));
  for (const DebugLine& line : DebugLines::current().lines()) {
    Vec3 a = cam->worldToScreenPoint(line.from, screen);
    Vec3 b = cam->worldToScreenPoint(line.to, screen);
    if (a.z <= 0 || b.z <= 0) continue;  // behind the camera
    // Screen points count from the bottom left; the overlay from the top left.
    const Vec2 pa(a.x, screen.y - a.y), pb(b.x, screen.y - b.y);
    Vec2 d = pb - pa;
    const float len = glm::length(d);
    // Drops lines shorter than half a pixel, which also keeps the division by `len` below away
    // from zero.
    if (len < 0.5f) continue;
    // Half the band's width, at right angles to the line: at scale 1 it reaches 1.5 pixels to each
    // side, 3 in all.
    const Vec2 n = Vec2(-d.y, d.x) / len * (1.5f * overlayScale_);
    const OverlayVertex v[4] = {{pa + n, {0, 0}, line.color},
                                {pb + n, {1, 0}, line.color},
                                {pb - n, {1, 1}, line.color},
                                {pa - n, {0, 1}, line.color}};
    const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
    overlay.drawTriangles(nullptr, v, idx, kDebugLineLayer);
  }
}

std::vector<std::uint8_t> RenderService::readPixels() const {
  if (!gpu_) return {};
  return gpu_->readPixels(framebuffer_, width_, height_);
}

}  // namespace engine::gfx
