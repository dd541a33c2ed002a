#pragma once
// The SDL2 window with its OpenGL 3.3 core context (through libepoxy). Headless runs use SDL's
// offscreen video driver: a real GL context without a display.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

struct SDL_Window;

namespace engine {

// An RGBA8 picture, top row first.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  bool empty() const { return width <= 0 || height <= 0 || rgba.empty(); }
  glm::u8vec4 At(int x, int y) const;  // (0,0) = top left; zero outside
  bool SavePng(const std::string& path) const;
  static Image LoadPng(const std::string& path);  // empty on failure
};

struct WindowOptions {
  int width = 540;
  int height = 960;
  bool headless = false;
  std::string title = "goods_sort";
  bool vsync = true;
  bool resizable = true;
};

class Window {
 public:
  // nullptr (and a log line) when SDL or GL cannot start.
  static std::unique_ptr<Window> Create(const WindowOptions& options);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  int width() const { return width_; }  // drawable size in pixels
  int height() const { return height_; }
  glm::ivec2 size() const { return {width_, height_}; }
  bool headless() const { return headless_; }
  void SwapBuffers();
  void MakeCurrent();
  // Re-reads the drawable size (after a resize event).
  void RefreshSize();
  // Reads the current back buffer (call before SwapBuffers).
  Image ReadPixels() const;
  bool CapturePng(const std::string& path) const { return ReadPixels().SavePng(path); }

  SDL_Window* sdlWindow() const { return window_; }
  void* glContext() const { return context_; }
  const std::string& glVersion() const { return glVersion_; }
  const std::string& videoDriver() const { return driver_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  bool headless_ = false;
  std::string glVersion_;
  std::string driver_;
};

// True when no X11/Wayland display is reachable.
bool NoDisplayAvailable();

}  // namespace engine
