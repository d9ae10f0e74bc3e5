#pragma once
// The renderer in the frame loop. In the render step it prepares the frame (FrameBuilder)
// and draws the scene; once the GUI pass is done it draws the overlay (UI canvas, GUI,
// statistics panel). The overlay is emptied when the next frame starts.
//
// Without a GPU renderer (headless runs) it still prepares frames when statistics are
// wanted, so draw calls, triangles and preparation time are known without GL.
#include <memory>

#include "engine/core/Service.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/FrameBuilder.h"

namespace engine::gfx {

class GpuRenderer;
class Overlay;

class RenderService final : public Service {
 public:
  /// No GPU renderer yet: nothing is drawn until setGpu().
  RenderService();
  explicit RenderService(std::unique_ptr<GpuRenderer> gpu);
  ~RenderService() override;

  /// Replaces the GPU renderer (null: draw nothing). Needs the old one's context current.
  void setGpu(std::unique_ptr<GpuRenderer> gpu);
  /// Where frames go: a framebuffer (0: the window) of `width` x `height` pixels.
  void setTarget(unsigned framebuffer, int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  /// Off: the render steps do nothing (a screenshot run draws only its last frame).
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }
  /// Prepare frames even with no GPU renderer (headless statistics).
  void setPrepareHeadless(bool on) { prepareHeadless_ = on; }
  void setStatsOverlay(bool on) { statsOverlay_ = on; }
  bool statsOverlay() const { return statsOverlay_; }
  /// Scale of the statistics text (the window's pixel density).
  void setOverlayScale(float s) { overlayScale_ = s; }

  /// The last prepared frame and its statistics (draw calls include the overlay's).
  const DrawList& lastFrame() const { return list_; }
  const RenderStats& stats() const { return list_.stats; }
  GpuRenderer* gpu() const { return gpu_.get(); }
  /// The target's pixels after the last frame (RGBA rows from the top); empty headless.
  std::vector<std::uint8_t> readPixels() const;

  void onInput() override;
  void onRender() override;
  void onPresent() override;
  /// With the development overlay on: every debug line as a thin screen-space band.
  void drawDebugLines(Overlay& overlay) const;

 private:
  std::unique_ptr<GpuRenderer> gpu_;
  FrameBuilder builder_;
  DrawList list_;
  unsigned framebuffer_ = 0;
  int width_ = 540, height_ = 960;
  bool enabled_ = true;
  bool prepareHeadless_ = false;
  bool statsOverlay_ = false;
  float overlayScale_ = 1;
  bool prepared_ = false;
  double lastFrameStart_ = 0;
  double frameMs_ = 0;
};

}  // namespace engine::gfx
