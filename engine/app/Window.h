#pragma once
// The game's window: SDL2 with an OpenGL 3.3 core (or OpenGL ES 3.0) context, resizable,
// HiDPI-aware (drawing happens at the drawable's pixel size), with vsync and a fullscreen
// toggle. Portrait 540 x 960 by default, the shape of a phone.
#include <memory>
#include <string>

#include "engine/app/GlContext.h"
#include "engine/core/Math.h"

struct SDL_Window;

namespace engine::app {

struct WindowOptions {
  std::string title = "Ore Isles";
  int width = 540, height = 960;  // in screen points
  bool fullscreen = false;
  bool vsync = true;
  GlApi api = GlApi::Core33;
};

/// The saved setting of the pixels drawn per screen point, in percent (0 or absent: the
/// default, kDefaultMaxPixelRatio). A phone's screen often has three pixels a point, and
/// filling all of them costs fill rate that its GPU shares with the battery.
inline constexpr const char* kRenderScaleKey = "SETTINGS_RENDER_SCALE";
inline constexpr double kDefaultMaxPixelRatio = 2.0;

/// Pixels per screen point to draw at on a screen of `deviceRatio` pixels a point: the
/// page's setting if it gives one (percent, above 0), else the saved setting, else the
/// device's ratio capped at kDefaultMaxPixelRatio. Never more than the device has (a
/// larger picture would only be scaled down again) and never below half a pixel a point.
double renderPixelRatio(double deviceRatio, int pagePercent, int savedPercent);

class Window {
 public:
  /// Null and `error` set when there is no display or no GL.
  static std::unique_ptr<Window> create(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  /// Size of the drawing surface in pixels.
  glm::ivec2 drawableSize() const;
  /// Size in screen points (what mouse events use).
  glm::ivec2 size() const;
  /// Pixels per point (2 on a typical HiDPI screen).
  float pixelScale() const;
  bool fullscreen() const;
  void setFullscreen(bool on);
  void swap();
  SDL_Window* sdl() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace engine::app
