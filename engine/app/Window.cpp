/*
 * Opens an SDL window with an OpenGL context made current on the calling thread, and answers size
 * and fullscreen queries straight from SDL rather than from cached copies. Creation depends on its
 * order: video subsystem, GL attributes, window, context, swap interval. A separate pure function
 * picks how many pixels to draw per screen point.
 */
#include "engine/app/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::app {

double renderPixelRatio(double deviceRatio, int pagePercent, int savedPercent) {
  // A NaN, infinite, zero or negative ratio counts as 1.0.
  const double device = std::isfinite(deviceRatio) && deviceRatio > 0 ? deviceRatio : 1.0;
  const int percent = pagePercent > 0 ? pagePercent : savedPercent;
  const double wanted = percent > 0 ? percent / 100.0 : kDefaultMaxPixelRatio;
  // The floor is itself capped by the device, so a ratio of 0.4 yields 0.4, not 0.5. On a 3.0
  // screen a page value of 10 gives 0.5, 150 gives 1.5, and no setting at all gives 2.0.
  return std::max(std::min(0.5, device), std::min(wanted, device));
}

std::unique_ptr<Window> Window::create(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start the video system: ") + SDL_GetError();
    return nullptr;
  }
  const bool gles = o.api == GlApi::Es30;
  // SDL reads these attributes while creating the window and the context, so they must be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  // One extra hold on SDL's GL library for the whole process: SDL unloads it with the last
  // GL window, and with it Mesa's driver, whose allocations then read as leaks under the
  // address sanitizer (and a new window would load it all again).
  static const bool held = SDL_GL_LoadLibrary(nullptr) == 0;
  (void)held;
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::unique_ptr<Window> w(new Window());
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                o.height, flags);
  // Returning early destroys `w`, whose destructor skips whichever handle is still null.
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("cannot create an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3") +
            " context: " + SDL_GetError();
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Adaptive vsync first (tears instead of stalling when late), then plain vsync.
  if (o.vsync && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!o.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

Window::~Window() {
  // The context goes before the window it was created for.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

glm::ivec2 Window::drawableSize() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {w, h};
}

glm::ivec2 Window::size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return {w, h};
}

float Window::pixelScale() const {
  const glm::ivec2 s = size(), d = drawableSize();
  // Compares widths only; a zero width gives 1 instead of a division by zero.
  return s.x > 0 ? static_cast<float>(d.x) / static_cast<float>(s.x) : 1.0f;
}

// The desktop flag includes the plain fullscreen bit, so either mode counts as fullscreen.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::setFullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::swap() { SDL_GL_SwapWindow(window_); }

}  // namespace engine::app
