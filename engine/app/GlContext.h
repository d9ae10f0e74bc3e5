#pragma once
// GL contexts without a visible window, for screenshots and render tests.
//
// HeadlessGl::create tries, in order:
//   1. with a DISPLAY: a hidden SDL window with a GL context (X11, Xvfb);
//   2. EGL surfaceless (Mesa): no display server at all.
// The caller renders into an offscreen target (gfx::RenderTarget). Both APIs are
// available: OpenGL 3.3 core and OpenGL ES 3.0 (Mesa hands out newer versions of either;
// the renderer keeps to the 3.3 / ES 3.0 subset).
// ORE_HEADLESS_GL=egl or =sdl picks one way only; =none tries nothing (to test the failure).
#include <memory>
#include <string>

namespace engine::app {

enum class GlApi { Core33, Es30 };

/// "gl" or "gles" in a name, for logs and options.
const char* glApiName(GlApi api);

class HeadlessGl {
 public:
  /// Null and `error` set (one line saying what was tried) when no context can be made.
  static std::unique_ptr<HeadlessGl> create(GlApi api, std::string& error);
  virtual ~HeadlessGl() = default;
  /// Makes this context current on the calling thread.
  virtual bool makeCurrent() = 0;
  /// "egl-surfaceless" or "sdl-hidden-window".
  virtual const char* backend() const = 0;
  GlApi api() const { return api_; }

 protected:
  explicit HeadlessGl(GlApi api) : api_(api) {}

 private:
  GlApi api_;
};

}  // namespace engine::app
