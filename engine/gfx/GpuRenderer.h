#pragma once
// Executes prepared frames with OpenGL 3.3 core or OpenGL ES 3.0 (whichever context is
// current when it is made). Meshes and textures are uploaded on first use and again when
// their version changes (a texture edited in parts sends only those parts, and the texels of
// its smaller levels that cover them); uploads not used for a while are freed.
//
// Only the common subset of both APIs is used: vertex array objects, instanced draws with
// attribute divisors, 32-bit indices, RGBA8 textures, no mapped buffers.
// Every call needs the context the renderer was made in to be current; destroy the
// renderer before its context.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/DrawList.h"

namespace engine::gfx {

class Overlay;
class Texture;

class GpuRenderer {
 public:
  /// Compiles the overlay's shader in the current context; null and `error` set when that
  /// fails. The scene's shader variants are compiled when a frame first draws with them
  /// (one that fails is logged once and what it would draw is left out).
  static std::unique_ptr<GpuRenderer> create(std::string& error);
  /// Compiles every scene program now (checks and tools); false with the first
  /// failure in `error`.
  bool compileAllShaders(std::string& error);
  ~GpuRenderer();
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;

  bool isGles() const;
  /// GL_VERSION and GL_RENDERER, for logs.
  std::string description() const;

  /// Clears framebuffer `framebuffer` (0: the window's) to the camera's background and
  /// draws the list. Returns the draw calls issued (the depth texture pass included).
  int drawScene(const DrawList& list, unsigned framebuffer);
  /// Draws the overlay (screen-space triangles) over whatever is there. Returns the draw
  /// calls issued.
  int drawOverlay(const Overlay& overlay, unsigned framebuffer, int width, int height);
  /// The framebuffer's pixels as RGBA rows from the top, alpha set to 255.
  std::vector<std::uint8_t> readPixels(unsigned framebuffer, int width, int height);
  /// The texels of mipmap level `level` of `texture` as the GL holds them, uploaded first
  /// when its version is new: RGBA rows from the top (checks of what uploads send).
  std::vector<std::uint8_t> readTexture(const Texture& texture, int level);
  /// Frees uploads that were not drawn for a while; call once per frame.
  void endFrame();
  /// Waits until the GL has carried out everything issued so far (for timing a frame).
  void finish();
  /// The first GL error since the last call ("" when none), with `where` in front.
  std::string takeError(const char* where);

 private:
  GpuRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// The depth buffer of an offscreen target. A window's is the driver's choice (16, 24 or 32
/// bits, with stencil or without); a target can have any of the common ones. `Depth32`
/// (integer) exists on desktop OpenGL only.
enum class DepthBuffer { Depth24, Depth16, Depth32, Depth32F, Depth24Stencil8, Depth32FStencil8 };

/// An offscreen framebuffer with an RGBA8 colour buffer and a depth buffer.
class RenderTarget {
 public:
  static std::unique_ptr<RenderTarget> create(int width, int height, std::string& error,
                                              DepthBuffer depth = DepthBuffer::Depth24);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;
  unsigned framebuffer() const { return fbo_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  RenderTarget() = default;
  unsigned fbo_ = 0, color_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

}  // namespace engine::gfx
