#pragma once
// Window: the SDL window and its OpenGL context. Asks for OpenGL 3.3 core first and falls
// back to OpenGL ES 3.0 (the features the renderer uses are the same); `gles` asks for
// OpenGL ES 3.0 only, the phones' API.
#include <string>

struct SDL_Window;

namespace desktop {

struct WindowOptions {
  std::string title = "Strandfall";
  int width = 1280, height = 720;  // pixels
  bool fullscreen = false;
  bool vsync = true;
  bool hidden = false;  // tests: draw without showing the window
  bool gles = false;    // OpenGL ES 3.0 only (as on a phone)
};

class Window {
 public:
  ~Window();
  // False with `error` when there is no display or no usable GL context.
  bool Open(const WindowOptions& options, std::string& error);
  SDL_Window* handle() const { return window_; }
  bool es() const { return es_; }
  const std::string& glVersion() const { return glVersion_; }
  // Drawable size in pixels.
  void DrawableSize(int& width, int& height) const;
  // Drawable pixels per window coordinate (HiDPI).
  float DrawableScale() const;
  void SetFullscreen(bool on);
  bool fullscreen() const { return fullscreen_; }
  void Swap();

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool es_ = false;
  bool fullscreen_ = false;
  bool sdlStarted_ = false;
  std::string glVersion_;
};

}  // namespace desktop
