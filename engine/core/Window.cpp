/*
 * Opens the SDL window with its OpenGL context, reads frames back, and loads and saves pictures as
 * RGBA bytes. Window::Create brings up the video subsystem, the window and the context in that
 * order, and each failure undoes the steps before it. If a visible start fails, it tries once more
 * in headless mode. ReadPixels turns the GL picture into a top-down Image, which SavePng can then
 * write.
 */
#include "engine/core/Window.h"

#include <dlfcn.h>
#include <link.h>

#include <SDL.h>
#include <SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Logger.h"

namespace engine {

namespace {
void Log(LogLevel l, const std::string& m) { Logger::Write(l, "Window: " + m); }

// GL drivers are loaded with dlopen and unloaded when the video system quits; keeping them mapped
// until exit keeps their allocations attributable (leak reports would otherwise show unknown code).
void PinLoadedLibraries() {
  // RTLD_NOLOAD loads nothing new and only finds libraries that are already mapped; RTLD_NODELETE
  // then keeps them mapped even after a later dlclose. Entries without a name, such as the main
  // program, are skipped, and returning 0 continues the iteration.
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) -> int {
        if (info->dlpi_name && info->dlpi_name[0]) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace

// Only looks at the environment and contacts no display server. A variable that is set but empty
// counts as not set.
bool NoDisplayAvailable() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (!x || !*x) && (!w || !*w);
}

glm::u8vec4 Image::At(int x, int y) const {
  // A buffer too short for the stated size also yields zero, so the index below stays inside it.
  // In a picture 4 wide, (1,2) starts at byte (2*4+1)*4 = 36.
  if (x < 0 || y < 0 || x >= width || y >= height || rgba.size() < static_cast<size_t>(width) * height * 4) return {};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

bool Image::SavePng(const std::string& path) const {
  if (empty()) {
    Logger::Write(LogLevel::Error, "Image: nothing to save to " + path);
    return false;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(path).parent_path();
  // The error code only keeps this call from throwing; if the directory is still missing, the save
  // below fails and logs it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // The surface borrows the pixels of rgba without copying, so it must be freed before the vector
  // changes. On little-endian machines ABGR8888 means the bytes lie in the order R, G, B, A.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4,
                                                      SDL_PIXELFORMAT_ABGR8888);
  if (!s) {
    Logger::Write(LogLevel::Error, std::string("Image: ") + SDL_GetError());
    return false;
  }
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) {
    Logger::Write(LogLevel::Error, "Image: cannot write " + path + ": " + IMG_GetError());
    return false;
  }
  return true;
}

Image Image::LoadPng(const std::string& path) {
  Image img;
  SDL_Surface* s = IMG_Load(path.c_str());
  if (!s) {
    Logger::Write(LogLevel::Error, "Image: cannot read " + path + ": " + IMG_GetError());
    return img;
  }
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(s);
  if (!c) return img;
  img.width = c->w;
  img.height = c->h;
  img.rgba.resize(static_cast<size_t>(c->w) * c->h * 4);
  SDL_LockSurface(c);
  // Copies row by row because a surface's pitch may be larger than width * 4, while rgba has no
  // padding.
  for (int y = 0; y < c->h; ++y)
    std::memcpy(&img.rgba[static_cast<size_t>(y) * c->w * 4], static_cast<uint8_t*>(c->pixels) + y * c->pitch,
                static_cast<size_t>(c->w) * 4);
  SDL_UnlockSurface(c);
  SDL_FreeSurface(c);
  return img;
}

std::unique_ptr<Window> Window::Create(const WindowOptions& o) {
  if (o.headless) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  else SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (o.headless) {
      Log(LogLevel::Error, std::string("SDL video init failed: ") + SDL_GetError());
      return nullptr;
    }
    // A display was named but cannot be reached: run headless instead.
    Log(LogLevel::Warning, std::string("no display (") + SDL_GetError() + "); running headless");
    WindowOptions headless = o;
    headless.headless = true;
    // Recurses at most once, since a headless failure returns above.
    return Create(headless);
  }
  std::unique_ptr<Window> w(new Window());
  w->headless_ = o.headless;
  const char* drv = SDL_GetCurrentVideoDriver();
  w->driver_ = drv ? drv : "";
  // SDL can choose the offscreen driver without being asked to, for example through its
  // environment variable; the window is then treated as headless too.
  if (w->driver_ == "offscreen") w->headless_ = true;
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= w->headless_ ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (o.resizable && !w->headless_) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
  if (!w->window_) {
    Log(LogLevel::Error, std::string("cannot create the window: ") + SDL_GetError());
    // The destructor quits the video subsystem only when window_ is set, so this path has to do it
    // itself.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log(LogLevel::Error, std::string("no OpenGL 3.3 core context: ") + SDL_GetError());
    SDL_DestroyWindow(w->window_);
    // Clearing the pointer keeps the destructor from destroying the window and quitting the
    // subsystem a second time.
    w->window_ = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // Has to follow the context's creation, because the GL driver is loaded by then.
  PinLoadedLibraries();
  SDL_GL_SetSwapInterval(o.vsync && !w->headless_ ? 1 : 0);
  const GLubyte* v = glGetString(GL_VERSION);
  w->glVersion_ = v ? reinterpret_cast<const char*>(v) : "";
  // What the driver can draw into: a larger window would render only in part, or not at all.
  GLint viewport[2] = {0, 0}, renderbuffer = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  // The smaller limit wins: a viewport limit of 16384 with a renderbuffer limit of 8192 allows
  // 8192. A limit reported as 0 counts as unknown and refuses nothing.
  const int maxW = renderbuffer > 0 ? std::min<int>(viewport[0], renderbuffer) : viewport[0];
  const int maxH = renderbuffer > 0 ? std::min<int>(viewport[1], renderbuffer) : viewport[1];
  if (maxW > 0 && maxH > 0 && (o.width > maxW || o.height > maxH)) {
    Log(LogLevel::Error, "a " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                             " window is larger than the GL driver can draw (at most " + std::to_string(maxW) + "x" +
                             std::to_string(maxH) + ")");
    // Window and context are both set here, so the destructor releases everything.
    return nullptr;
  }
  w->RefreshSize();
  if (w->width_ <= 0 || w->height_ <= 0) {
    w->width_ = o.width;
    w->height_ = o.height;
  }
  Log(LogLevel::Info, "driver " + w->driver_ + ", GL " + w->glVersion_ + ", " + std::to_string(w->width_) + "x" +
                          std::to_string(w->height_));
  return w;
}

// The context goes before its window. A set window_ also tells that this object still holds one
// start of the video subsystem, which SDL counts.
Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  if (window_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::RefreshSize() {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // On high-density displays the drawable can have more pixels than the window has units; the
  // window size is only the fallback.
  if (w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
  width_ = w;
  height_ = h;
}

void Window::SwapBuffers() { SDL_GL_SwapWindow(window_); }

void Window::MakeCurrent() {
  if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

// Reads from whichever context is current, so this window's must be. The framebuffer binding and
// pack alignment are put back afterwards, so a capture between draw calls doesn't disturb the
// renderer.
Image Window::ReadPixels() const {
  Image img;
  if (!window_ || width_ <= 0 || height_ <= 0) return img;
  GLint prevRead = 0, prevPack = 4;
  glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &prevRead);
  glGetIntegerv(GL_PACK_ALIGNMENT, &prevPack);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // The buffer is sized without row padding. With an alignment of 8, for instance, a row 3 pixels
  // wide would take 16 bytes instead of 12 and overrun it.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<uint8_t> raw(static_cast<size_t>(width_) * height_ * 4);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  glPixelStorei(GL_PACK_ALIGNMENT, prevPack);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(prevRead));
  img.width = width_;
  img.height = height_;
  img.rgba.resize(raw.size());
  const size_t row = static_cast<size_t>(width_) * 4;
  // With a height of 3, picture row 0 comes from GL row 2.
  for (int y = 0; y < height_; ++y)  // GL rows start at the bottom
    std::memcpy(&img.rgba[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height_ - 1 - y) * row], row);
  return img;
}

}  // namespace engine
