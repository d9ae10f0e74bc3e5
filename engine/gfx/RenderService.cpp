#include "engine/gfx/RenderService.h"

#include "engine/core/Log.h"
#include "engine/gfx/GpuRenderer.h"
#include "engine/gfx/Overlay.h"
#include "engine/gfx/StatsOverlay.h"

namespace engine::gfx {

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
  const double now = Engine::current().time().realtime();
  frameMs_ = (now - lastFrameStart_) * 1000.0;
  lastFrameStart_ = now;
}

void RenderService::onRender() {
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
  if (statsOverlay_) drawStatsOverlay(overlay, formatStats(list_.stats, frameMs_), overlayScale_);
  if (gpu_) {
    list_.stats.drawCalls += gpu_->drawOverlay(overlay, framebuffer_, width_, height_);
    gpu_->endFrame();
  } else {
    list_.stats.drawCalls += static_cast<int>(overlay.commands().size());
  }
}

std::vector<std::uint8_t> RenderService::readPixels() const {
  if (!gpu_) return {};
  return gpu_->readPixels(framebuffer_, width_, height_);
}

}  // namespace engine::gfx
