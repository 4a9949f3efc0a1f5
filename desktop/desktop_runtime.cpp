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
#include "host/audio/audio_backend.h"
#include "host/audio/audio_system.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/engine.h"
#include "host/input/input_system.h"
#include "host/prefs/preference_store.h"
#include "host/render/quality_settings.h"
#include "host/render/render_system.h"
#include "host/ui/canvas.h"
#include "host/ui/ui_system.h"

namespace desktop {

namespace {

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool AdOnScreen() {
  const host::ads::AdPresentation* ads = host::ads::CurrentAdPresentation();
  return ads && ads->overlay.showing;
}

}  // namespace

int WatchLifeCycle(void* runtime, SDL_Event* e) {
  static_cast<DesktopRuntime*>(runtime)->Watched(*e);
  return 0;  // a watch's answer is ignored; the event is queued as usual
}

DesktopRuntime::DesktopRuntime() = default;

DesktopRuntime::~DesktopRuntime() {
  if (watching_) SDL_DelEventWatch(WatchLifeCycle, this);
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
  // The game is laid out for landscape screens (16:9 to 20:9 and 4:3); a phone turns it so.
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "LandscapeLeft LandscapeRight");
  // Touches are the touch controls' own; SDL must not also turn them into mouse clicks.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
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
  overlay_.Attach(window_, fontPath);
  if (auto* in = engine.Find<host::InputSystem>()) {
    auto source = std::make_unique<SdlInput>();
    input_ = source.get();
    float dpi = 0;
    const int display = SDL_GetWindowDisplayIndex(window_.handle());
    if (display < 0 || SDL_GetDisplayDPI(display, nullptr, &dpi, nullptr) != 0) dpi = 0;
    dpi *= window_.DrawableScale();
    if (options.dpi > 0) dpi = options.dpi;
    input_->touch().Configure(in->bindings().touch, dpi);
    input_->touch().SetForced(options.touch);
    input_->touch().SetUiProbe([](float x, float y) {
      host::UISystem* ui = host::UISystem::Find();
      return ui && ui->SelectableAt({x, y}) != nullptr;
    });
    in->SetSource(std::move(source));
  }
  host::Debug::Log("desktop: OpenGL " + window_.glVersion());
  gameThread_ = std::this_thread::get_id();
  if (auto* audio = host::AudioSystem::Find()) audio_ = &audio->backend();
  TrackStorePath();
  if (!watching_) {
    SDL_AddEventWatch(WatchLifeCycle, this);
    watching_ = true;
  }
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
    if (h > w && !toldLandscape_) {
      toldLandscape_ = true;
      host::Debug::LogWarning("desktop: Strandfall is played in landscape (" + std::to_string(w) + " x " +
                              std::to_string(h) + " is portrait); turn the device or widen the window");
    }
  }
}

void DesktopRuntime::SetPaused(bool paused) {
  // The desktop's own pause is a cause like any other: the window minimised or in the
  // background (tests and the developer's own pause use it too).
  Away(paused);
  TrackPause();
}

void DesktopRuntime::TrackPause() {
  const bool now = engine_->applicationPaused();
  if (now == paused_) return;
  paused_ = now;
  if (now) {
    // Keys let go while the window is away never send their release: start again clean.
    if (input_) input_->ReleaseAll();
    host::Debug::Log("desktop: paused");
  } else {
    host::Debug::Log("desktop: resumed");
  }
}

void DesktopRuntime::Away(bool away) {
  away_ = away;
  engine_->SetAppCovered(host::AppCover::Background, away);
  // The device the watch held plays again once the engine has resumed its voices.
  if (!away) {
    TrackPause();
    if (heldByWatch_.exchange(false) && audio_) audio_->HoldDevice(false);
  }
}

void DesktopRuntime::TrackStorePath() {
  const host::PreferenceStore* store = host::PreferenceStore::Find();
  const std::string& path = store ? store->path() : std::string();
  if (path == storePath_) return;  // only this thread writes it
  std::lock_guard<std::mutex> lock(storeMutex_);
  storePath_ = path;
}

void DesktopRuntime::Watched(const SDL_Event& e) {
  if (e.type != SDL_APP_WILLENTERBACKGROUND && e.type != SDL_APP_TERMINATING) return;
  const bool gameThread = std::this_thread::get_id() == gameThread_;
  // Safe from any thread: the store's file gets every value written so far, synced, through a
  // connection of its own (the store itself is the game thread's); and, off the game's thread
  // where the voices cannot be held, the whole device goes quiet at once.
  if (audio_ && !gameThread) {
    audio_->HoldDevice(true);
    heldByWatch_ = true;
  }
  std::string path;
  {
    std::lock_guard<std::mutex> lock(storeMutex_);
    path = storePath_;
  }
  if (!path.empty()) host::PreferenceStore::CheckpointFile(path);
  // On the game's thread between frames (iOS delivers it so, while the events are pumped), the
  // whole pause runs now: the behaviours' pause callbacks, the store's own save, every voice
  // held. Elsewhere the queued event brings it on the game's thread, as soon as it runs again.
  if (e.type == SDL_APP_WILLENTERBACKGROUND && gameThread && !inFrame_) {
    Away(true);
    TrackPause();
  }
}

void DesktopRuntime::HandleLifeCycle(const SDL_Event& e) {
  using host::AppCover;
  switch (e.type) {
    case SDL_APP_WILLENTERBACKGROUND:
      Away(true);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      Away(false);
      break;
    case SDL_WINDOWEVENT:
      // Only this window's: a window closed before it may still have events in the queue.
      if (e.window.windowID != SDL_GetWindowID(window_.handle())) return;
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
          Away(true);
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          Away(false);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          engine_->SetAppCovered(AppCover::WindowFocus, true, options_.pauseOnFocusLoss);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          engine_->SetAppCovered(AppCover::WindowFocus, false);
          break;
        default:
          return;
      }
      break;
    default:
      return;
  }
  TrackPause();
}

bool DesktopRuntime::PumpEvents() {
  SDL_Event e;
  const float scale = window_.DrawableScale();
  while (SDL_PollEvent(&e)) {
    const bool tools = overlay_.Handle(e);  // the developer tools' windows take what is theirs
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERFOREGROUND:
        HandleLifeCycle(e);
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
      case SDL_FINGERDOWN:
        if (AdOnScreen()) {
          // A finger on the full-screen ad presses its button, never the game behind it.
          const float x = e.tfinger.x * width_, y = height_ - e.tfinger.y * height_;
          const host::ads::AdPresentation* ads = host::ads::CurrentAdPresentation();
          if (ads->overlay.buttonVisible && AdButtonRect(width_, height_).Contains({x, y}))
            host::ads::PressOverlayButton();
          continue;
        }
        break;
      default:
        break;
    }
    if (tools) continue;
    // Input goes on to the SDL source while paused; the input service drops it then, so a
    // paused game (an ad on screen) never sees it.
    if (input_) input_->Handle(e, scale, height_);
  }
  return !quit_;
}

bool DesktopRuntime::Step(Image* capture) {
  const double start = Now();
  if (!PumpEvents()) return false;
  SyncScreenSize();
  // The touch controls show only where there is someone to control, and not under the
  // interface (a pause panel, the level-end screens).
  if (input_) {
    bool inPlay = host::GameObject::FindWithTag("Player") != nullptr;
    if (auto* ui = engine_->Find<host::UISystem>(); ui && inPlay) {
      const auto layout = input_->touch().LayoutFor(width_, height_);
      inPlay = !ui->RaycastAt({layout.fireCentre.x, layout.fireCentre.y}) &&
               !ui->RaycastAt({layout.stickRest.x, layout.stickRest.y});
    }
    input_->touch().SetInPlay(inPlay);
  }
  // Paused frames run too: real time, real-time waits and a full-screen ad go on. The
  // developer tools' pause is another thing: it holds the whole game (Step runs one frame).
  inFrame_ = true;
  if (overlay_.RunFrame()) engine_->Frame();
  inFrame_ = false;
  TrackPause();
  TrackStorePath();
  times_.engineMs = (Now() - start) * 1000.0;
  const double renderStart = Now();
  // An app in the background must not draw (a phone's system ends one that does).
  if (!away_) {
    Render();
    if (capture) *capture = Capture();
    if (options_.dynamicResolution) {
      // The frame's working time, without the wait for the display: the drawing is finished
      // here (a software rasteriser would finish it in the swap anyway).
      glFinish();
      resolution_.Observe((Now() - start) * 1000.0);
    }
    window_.Swap();
  }
  times_.renderMs = (Now() - renderStart) * 1000.0;
  if (options_.frameCap > 0) {
    const double due = lastStep_ + 1.0 / options_.frameCap;
    const double now = Now();
    if (due > now) std::this_thread::sleep_for(std::chrono::duration<double>(due - now));
  }
  // Away in the background or behind another window there is little to draw: don't spin.
  if (paused_ && !AdOnScreen()) SDL_WaitEventTimeout(nullptr, 50);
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
    const host::QualityLevel& quality = host::QualitySettings::current();
    resolution_.SetRange(quality.lowestRenderScale, quality.renderScale);
    scene_->SetRenderScale(options_.dynamicResolution ? resolution_.scale() : 0.0f);
    scene_->DrawEngine(*engine_, *render, width_, height_);
  } else {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_, height_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  ui_->Begin(width_, height_);
  if (auto* ui = engine_->Find<host::UISystem>()) {
    // The interface stays inside the safe area: a list wider than the screen does not run
    // under a notch or a rounded corner.
    const host::Rect safe = host::UISafeArea();
    if (render) ui_->DrawItems(ui->BuildDrawList(), scene_->textureCache(), render->textures(), &safe);
    ui_->DrawGui(ui->guiCommands());
  }
  if (input_) input_->touch().Draw(*ui_, width_, height_);
  if (const host::ads::AdPresentation* ads = host::ads::CurrentAdPresentation()) ui_->DrawAds(*ads);
  if (paused_ && !AdOnScreen()) {
    ui_->Fill({0, 0, static_cast<float>(width_), static_cast<float>(height_)}, {0, 0, 0, 0.45f});
    ui_->Text("Paused", {0, 0, static_cast<float>(width_), static_cast<float>(height_)}, height_ * 0.08f,
              host::TextAnchor::MiddleCenter, {1, 1, 1, 1}, false);
  }
  times_.sceneDrawCalls = scene_->stats().drawCalls;
  times_.renderScale = scene_->stats().renderScale;
  times_.triangles = scene_->stats().triangles;
  times_.culled = scene_->stats().culled;
  ui_->End();
  times_.uiDrawCalls = ui_->drawCalls();
  overlay_.Draw(times_, *engine_, width_, height_, paused_);
}

Image DesktopRuntime::Capture() { return ReadFramebuffer(width_, height_); }

}  // namespace desktop
