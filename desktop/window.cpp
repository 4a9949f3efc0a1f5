#include "desktop/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

namespace desktop {

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER);
}

bool Window::Open(const WindowOptions& o, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display: ") + SDL_GetError();
    return false;
  }
  sdlStarted_ = true;
  // What is still queued belongs to a window closed before this one (window ids start again
  // from 1 when video starts again, so its events would read as this window's).
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  // A missing gamepad subsystem is no reason not to play.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullscreen_ = o.fullscreen;
  struct Attempt {
    int profile, major, minor;
    bool es;
  };
  const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false}, {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true}};
  std::string failures;
  // ES through EGL, as on a phone (SDL's X11 driver would otherwise go through GLX). The GL
  // library loads with the first window, so this is set before it.
  if (o.gles) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  for (const Attempt& a : attempts) {
    if (o.gles && !a.es) continue;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    window_ =
        SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
      error = std::string("cannot open a window: ") + SDL_GetError();
      return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_) {
      es_ = a.es;
      break;
    }
    failures +=
        (failures.empty() ? "" : "; ") + std::string(a.es ? "OpenGL ES 3.0: " : "OpenGL 3.3: ") + SDL_GetError();
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  // The library is loaded now; later windows choose for themselves.
  if (o.gles) SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "0");
  if (!context_) {
    error = (o.gles ? "no OpenGL ES 3.0 context (" : "no OpenGL 3.3 or OpenGL ES 3.0 context (") + failures + ")";
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  glVersion_ = std::string(version ? version : "?") + " (" + (renderer ? renderer : "?") + ")";
  return true;
}

void Window::DrawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }

float Window::DrawableScale() const {
  int w = 0, h = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  return w > 0 ? static_cast<float>(dw) / w : 1.0f;
}

void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

}  // namespace desktop
