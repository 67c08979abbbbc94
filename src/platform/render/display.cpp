#include "platform/render/display.h"

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#else
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/render/gl/gl_api.h"

namespace rf {
namespace {

#if defined(__SANITIZE_ADDRESS__) && !defined(__EMSCRIPTEN__)
// Mesa's DRI drivers keep allocations in their globals and are unloaded when the context goes;
// LeakSanitizer then sees those blocks as leaked from an unknown module. Holding one more
// reference keeps the driver mapped to the end, so its blocks stay reachable.
void PinGlDrivers() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const char* name = info->dlpi_name;
        if (name && std::strstr(name, "_dri.so")) dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        return 0;
      },
      nullptr);
}
#else
void PinGlDrivers() {}
#endif

}  // namespace

std::unique_ptr<Display> Display::Open(const DisplayOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL video: ") + SDL_GetError();
    return nullptr;
  }
  // Touches and the mouse are told apart by the input backend; no synthetic copies.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
#ifdef __EMSCRIPTEN__
  // WebGL 2. The page sizes the canvas (portrait, 9:16 on wide screens), not SDL.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#ifdef __EMSCRIPTEN__
  Uint32 flags = SDL_WINDOW_OPENGL;
#else
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#endif
  flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  std::unique_ptr<Display> d(new Display());
  SDL_Window* window =
      SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       options.width, options.height, flags);
  if (!window) {
    error = std::string("SDL window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return nullptr;
  }
  d->window_ = window;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context) {
    error = std::string("OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window
  }
  d->context_ = context;
  SDL_GL_MakeCurrent(window, context);
#ifndef __EMSCRIPTEN__
  SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);  // the browser paces frames itself
#endif
  PinGlDrivers();
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  d->gl_version_ = version ? version : "";
#ifndef __EMSCRIPTEN__
  if (epoxy_gl_version() < 33) {
    error = "OpenGL 3.3 is needed, the driver gives " + d->gl_version_;
    return nullptr;
  }
#endif
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // no imgui.ini next to the game
  ImGui_ImplSDL2_InitForOpenGL(window, context);
  d->imgui_ = true;
  return d;
}

Display::~Display() {
  if (imgui_) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  // SDL's video goes for good here: keeping it would keep the X connection and GL driver.
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  SDL_Quit();
}

Vec2 Display::DrawableSize() const {
  int w = 0, h = 0;
#ifdef __EMSCRIPTEN__
  // SDL keeps the window's first size; the page resizes the canvas under it.
  emscripten_get_canvas_element_size("#canvas", &w, &h);
#else
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
#endif
  return Vec2(float(w), float(h));
}

float Display::PixelScale() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w > 0 ? DrawableSize().x / float(w) : 1.0f;
}

#ifdef __EMSCRIPTEN__
void Display::FitToPage() {
  double css_w = 0.0, css_h = 0.0;
  emscripten_get_element_css_size("#canvas", &css_w, &css_h);
  // Past a device scale of 2 and about 2.5 megapixels a phone's GPU fills pixels nobody tells
  // apart; the page scales the canvas up to its CSS size.
  constexpr double kMaxScale = 2.0, kMaxPixels = 2.5e6;
  double ratio = std::min(emscripten_get_device_pixel_ratio(), kMaxScale);
  if (const double pixels = css_w * css_h * ratio * ratio; pixels > kMaxPixels)
    ratio *= std::sqrt(kMaxPixels / pixels);
  const int want_w = std::max(1, int(std::lround(css_w * ratio)));
  const int want_h = std::max(1, int(std::lround(css_h * ratio)));
  int w = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &w, &h);
  // SDL sizes the canvas's drawing buffer with the window; the page keeps its CSS size.
  if (w != want_w || h != want_h)
    SDL_SetWindowSize(static_cast<SDL_Window*>(window_), want_w, want_h);
}
#endif

void Display::Swap() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
}

bool Display::ReadPixels(Image& out) const {
  const Vec2 size = DrawableSize();
  out.width = int(size.x);
  out.height = int(size.y);
  if (out.width <= 0 || out.height <= 0) return false;
  std::vector<uint8_t> raw(size_t(out.width) * out.height * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  out.rgba.resize(raw.size());
  const size_t row = size_t(out.width) * 4;
  for (int y = 0; y < out.height; ++y)  // GL rows start at the bottom
    std::copy_n(raw.data() + (out.height - 1 - y) * row, row, out.rgba.data() + y * row);
  for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;  // the window is opaque
  return true;
}

}  // namespace rf
