/*
 * Makes an OpenGL context that needs no visible window, through one of two backends behind a
 * common interface. The factory at the end picks the candidates from the environment, tries the
 * hidden SDL window before surfaceless EGL, and returns the first that works. Each backend does
 * its whole setup in a static create function and builds its object only once the context exists;
 * the object then owns that context and destroys it. When nothing works, the reasons collected
 * from the attempts are joined into one line.
 */
#include "engine/app/GlContext.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <epoxy/egl.h>
#include <epoxy/gl.h>
#endif

#include <cstdlib>
#include <cstring>

namespace engine::app {
namespace {

// Neither backend shuts its library down when a context goes: eglTerminate and SDL_Quit
// unload Mesa's driver, whose allocations would then show up as leaks under the address
// sanitizer, and a later context in the same process would pay the load again.

#ifndef __EMSCRIPTEN__
class EglSurfaceless final : public HeadlessGl {
 public:
  EglSurfaceless(GlApi api, EGLDisplay display, EGLContext context)
      : HeadlessGl(api), display_(display), context_(context) {}
  ~EglSurfaceless() override {
    // Unbinds only if this context is the current one, so another current context stays in place.
    // EGL defers destroying a context while it is still current.
    if (eglGetCurrentContext() == context_)
      eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
  }
  bool makeCurrent() override {
    // The bound API is per-thread state in EGL, and eglMakeCurrent works with contexts of either
    // kind, so the matching API is bound again in case another context changed it.
    if (api() == GlApi::Es30)
      eglBindAPI(EGL_OPENGL_ES_API);
    else
      eglBindAPI(EGL_OPENGL_API);
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
  }
  const char* backend() const override { return "egl-surfaceless"; }

  static std::unique_ptr<HeadlessGl> create(GlApi api, std::string& error) {
    // epoxy aborts the process when it cannot load libEGL; look first.
    void* lib = dlopen("libEGL.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!lib) return error = "EGL: libEGL.so.1 is not installed", nullptr;
    // The library was opened only as a probe; epoxy loads it for itself at the first EGL call.
    dlclose(lib);
    // Both are client extensions, which are queried without a display. They must be there before
    // the platform call below can be used.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_EXT_platform_base") ||
        !epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless"))
      return error = "EGL: no surfaceless platform (EGL_MESA_platform_surfaceless)", nullptr;
    EGLDisplay display =
        eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    // Initialising a display that is already initialised is allowed and has no further effect, so
    // a later context in the same process can come through here again.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
      return error = "EGL: the surfaceless display does not initialise", nullptr;
    const bool gles = api == GlApi::Es30;
    // Must come before eglCreateContext, which makes a context for whichever API is bound.
    if (!eglBindAPI(gles ? EGL_OPENGL_ES_API : EGL_OPENGL_API))
      return error = std::string("EGL: no ") + (gles ? "OpenGL ES" : "OpenGL") + " API", nullptr;
    // The surface type is named because EGL otherwise asks for window support, which an offscreen
    // context does not need. The colour sizes are minimums, not exact values.
    const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                    EGL_PBUFFER_BIT,
                                    EGL_RENDERABLE_TYPE,
                                    gles ? EGL_OPENGL_ES3_BIT : EGL_OPENGL_BIT,
                                    EGL_RED_SIZE,
                                    8,
                                    EGL_GREEN_SIZE,
                                    8,
                                    EGL_BLUE_SIZE,
                                    8,
                                    EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // eglChooseConfig can succeed and still match nothing, hence the test of count. No surface is
    // ever created here, so a context without a config will do where the display supports it.
    if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count == 0) {
      if (!epoxy_has_egl_extension(display, "EGL_KHR_no_config_context"))
        return error = "EGL: no suitable configuration", nullptr;
      config = EGL_NO_CONFIG_KHR;
    }
    const EGLint glAttribs[] = {EGL_CONTEXT_MAJOR_VERSION,
                                3,
                                EGL_CONTEXT_MINOR_VERSION,
                                3,
                                EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                EGL_NONE};
    const EGLint esAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, gles ? esAttribs : glAttribs);
    if (context == EGL_NO_CONTEXT)
      return error = std::string("EGL: cannot create an ") + (gles ? "OpenGL ES 3.0" : "OpenGL 3.3 core") +
                     " context",
             nullptr;
    // From here the object owns the context, so a failing makeCurrent below also destroys it on
    // return.
    auto gl = std::make_unique<EglSurfaceless>(api, display, context);
    if (!gl->makeCurrent()) return error = "EGL: cannot make the context current", nullptr;
    return gl;
  }

 private:
  EGLDisplay display_;
  EGLContext context_;
};

#endif  // a browser has no EGL

// Gets its context from an SDL window that is never shown. It owns both window and context, and
// the context has to go before the window it was made for.
class SdlHidden final : public HeadlessGl {
 public:
  SdlHidden(GlApi api, SDL_Window* window, SDL_GLContext context)
      : HeadlessGl(api), window_(window), context_(context) {}
  ~SdlHidden() override {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
  }
  bool makeCurrent() override { return SDL_GL_MakeCurrent(window_, context_) == 0; }
  const char* backend() const override { return "sdl-hidden-window"; }

  static std::unique_ptr<HeadlessGl> create(GlApi api, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return error = std::string("SDL: ") + SDL_GetError(), nullptr;
    const bool gles = api == GlApi::Es30;
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before either. They are global to SDL and stay in force for windows made later.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The size hardly matters, since callers draw into their own offscreen target.
    SDL_Window* window =
        SDL_CreateWindow("oreisles offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return error = std::string("SDL: ") + SDL_GetError(), nullptr;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
      // The message is copied before the window is destroyed, as further SDL calls may replace it.
      // No object owns the window yet, so it is released by hand.
      error = std::string("SDL: ") + SDL_GetError();
      SDL_DestroyWindow(window);
      return nullptr;
    }
    return std::make_unique<SdlHidden>(api, window, context);
  }

 private:
  SDL_Window* window_;
  SDL_GLContext context_;
};

}  // namespace

const char* glApiName(GlApi api) { return api == GlApi::Es30 ? "gles" : "gl"; }

// With ORE_HEADLESS_GL unset both backends are candidates; any value other than "sdl" or "egl", an
// empty one included, rules out both. SDL also needs a non-empty DISPLAY, even when it is asked
// for by name.
std::unique_ptr<HeadlessGl> HeadlessGl::create(GlApi api, std::string& error) {
  const char* only = std::getenv("ORE_HEADLESS_GL");
  const char* display = std::getenv("DISPLAY");
  const bool trySdl = (!only || std::strcmp(only, "sdl") == 0) && display && *display;
#ifdef __EMSCRIPTEN__
  const bool tryEgl = false;
#else
  const bool tryEgl = !only || std::strcmp(only, "egl") == 0;
#endif
  // One string per backend, so the second failure does not overwrite the first.
  std::string sdlError, eglError;
  if (trySdl)
    if (auto gl = SdlHidden::create(api, sdlError)) return gl;
#ifndef __EMSCRIPTEN__
  if (tryEgl)
    if (auto gl = EglSurfaceless::create(api, eglError)) return gl;
#endif
  // With nothing set and no DISPLAY on a machine without EGL, this gives "no GL available; no
  // DISPLAY for a window; EGL: libEGL.so.1 is not installed". With ORE_HEADLESS_GL=none it gives
  // "no GL available (ORE_HEADLESS_GL=none)".
  error = "no GL available";
  if (trySdl)
    error += "; " + sdlError;
  else if (!only)
    error += "; no DISPLAY for a window";
  if (tryEgl) error += "; " + eglError;
  if (!trySdl && !tryEgl && only) error += std::string(" (ORE_HEADLESS_GL=") + only + ")";
  return nullptr;
}

}  // namespace engine::app
