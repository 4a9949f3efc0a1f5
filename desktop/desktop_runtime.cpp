#include "desktop/desktop_runtime.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <chrono>
#include <thread>

#include "desktop/font.h"
#include "desktop/scene_renderer.h"
#include "desktop/sdl_input.h"
#include "desktop/ui_renderer.h"
#include "host/ads/ad_presentation.h"
#include "host/app/application.h"
#include "host/app/screen.h"
#include "host/audio/audio_system.h"
#include "host/core/log.h"
#include "host/engine.h"
#include "host/input/input_system.h"
#include "host/render/render_system.h"
#include "host/ui/ui_system.h"

namespace desktop {

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

DesktopRuntime::DesktopRuntime() = default;

DesktopRuntime::~DesktopRuntime() {
  // GL objects go before the context the window owns.
  scene_.reset();
  ui_.reset();
  if (engine_ && input_)
    if (auto* in = engine_->Find<host::InputSystem>(); in && in->source() == input_) in->SetSource(nullptr);
}

bool DesktopRuntime::Open(host::Engine& engine, const RuntimeOptions& options, std::string& error) {
  engine_ = &engine;
  options_ = options;
  std::string searched;
  const std::string fontPath = FindFontFile("DejaVuSans", &searched);
  if (fontPath.empty()) {
    error = "font DejaVuSans.ttf not found (looked in " + searched +
            "); install the fonts-dejavu-core package or set STRANDFALL_FONT_DIR";
    return false;
  }
  if (!window_.Open(options.window, error)) return false;
  scene_ = std::make_unique<SceneRenderer>();
  if (!scene_->Create(window_.es(), error)) {
    error = "renderer: " + error;
    return false;
  }
  ui_ = std::make_unique<UiRenderer>();
  if (!ui_->Create(window_.es(), fontPath, error)) {
    error = "user interface: " + error;
    return false;
  }
  if (auto* in = engine.Find<host::InputSystem>()) {
    auto source = std::make_unique<SdlInput>();
    input_ = source.get();
    in->SetSource(std::move(source));
  }
  host::Debug::Log("desktop: OpenGL " + window_.glVersion());
  SyncScreenSize();
  lastStep_ = Now();
  return true;
}

void DesktopRuntime::SyncScreenSize() {
  int w = 0, h = 0;
  window_.DrawableSize(w, h);
  if (w < 1 || h < 1) return;  // minimised
  if (w != width_ || h != height_) {
    width_ = w;
    height_ = h;
    host::Screen::SetResolution(w, h);
  }
}

void DesktopRuntime::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  host::AudioSystem* audio = host::AudioSystem::Find();
  if (paused) {
    if (input_) input_->ReleaseAll();
    audioWasPaused_ = audio && audio->paused();
    if (audio) audio->SetPaused(true);
    host::Debug::Log("desktop: paused (the window lost focus)");
  } else {
    if (audio) audio->SetPaused(audioWasPaused_);
    // The time away is not game time: a fresh clock starts from now.
    if (!engine_->options().virtualClock) engine_->SetTimeSource(std::make_unique<host::SystemTimeSource>());
    host::Debug::Log("desktop: resumed");
  }
}

bool DesktopRuntime::PumpEvents() {
  SDL_Event e;
  const float scale = window_.DrawableScale();
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && options_.pauseOnFocusLoss) SetPaused(true);
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetPaused(false);
        break;
      case SDL_KEYDOWN:
        if (!e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_F1) overlay_.Toggle();
        if (!e.key.repeat && (e.key.keysym.scancode == SDL_SCANCODE_F11 ||
                              (e.key.keysym.scancode == SDL_SCANCODE_RETURN && (e.key.keysym.mod & KMOD_ALT))))
          window_.SetFullscreen(!window_.fullscreen());
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
          const float x = e.button.x * scale, y = height_ - e.button.y * scale;
          const host::ads::AdPresentation* ads = host::ads::CurrentAdPresentation();
          if (ads && ads->overlay.showing) {
            // The full-screen ad covers the game: only its button takes clicks.
            if (e.type == SDL_MOUSEBUTTONDOWN && ads->overlay.buttonVisible &&
                AdButtonRect(width_, height_).Contains({x, y}))
              host::ads::PressOverlayButton();
            continue;
          }
          if (e.type == SDL_MOUSEBUTTONDOWN && overlay_.Click(x, y)) continue;
        }
        break;
      default:
        break;
    }
    if (input_ && !paused_) input_->Handle(e, scale, height_);
  }
  return !quit_;
}

bool DesktopRuntime::Step(Image* capture) {
  const double start = Now();
  if (!PumpEvents()) return false;
  SyncScreenSize();
  if (!paused_) {
    engine_->Frame();
    times_.engineMs = (Now() - start) * 1000.0;
  }
  const double renderStart = Now();
  Render();
  if (capture) *capture = Capture();
  window_.Swap();
  times_.renderMs = (Now() - renderStart) * 1000.0;
  if (options_.frameCap > 0) {
    const double due = lastStep_ + 1.0 / options_.frameCap;
    const double now = Now();
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
  }
  if (paused_) SDL_WaitEventTimeout(nullptr, 100);  // nothing to run: don't spin
  const double end = Now();
  const double frameMs = (end - lastStep_) * 1000.0;
  times_.frameMs = times_.frameMs <= 0 ? frameMs : times_.frameMs * 0.9 + frameMs * 0.1;
  lastStep_ = end;
  return !quit_ && !host::Application::quitRequested();
}

void DesktopRuntime::Render() {
  if (width_ < 1 || height_ < 1) return;
  host::Engine::current();  // the engine this runtime draws must be the current one
  auto* render = engine_->Find<host::RenderSystem>();
  if (render) {
    scene_->DrawEngine(*engine_, *render, width_, height_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  ui_->Begin(width_, height_);
  if (auto* ui = engine_->Find<host::UISystem>()) {
    if (render) ui_->DrawItems(ui->BuildDrawList(), scene_->textureCache(), render->textures());
    ui_->DrawGui(ui->guiCommands());
  }
  if (const host::ads::AdPresentation* ads = host::ads::CurrentAdPresentation()) ui_->DrawAds(*ads);
  if (paused_) {
    ui_->Fill({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, {0, 0, 0, 0.45f});
    ui_->Text("Paused", {0, 0, static_cast<float>(width_), static_cast<float>(height_)}, height_ * 0.08f,
              host::TextAnchor::MiddleCenter, {1, 1, 1, 1}, false);
  }
  times_.sceneDrawCalls = scene_->stats().drawCalls;
  times_.triangles = scene_->stats().triangles;
  times_.culled = scene_->stats().culled;
  overlay_.Draw(*ui_, times_, *engine_, width_, height_, paused_);
  ui_->End();
  times_.uiDrawCalls = ui_->drawCalls();
}

Image DesktopRuntime::Capture() { return ReadFramebuffer(width_, height_); }

}  // namespace desktop
