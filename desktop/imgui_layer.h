#pragma once
// ImGuiLayer: Dear ImGui on the game's window, through the SDL2 and OpenGL 3 backends that
// Debian's libimgui-dev builds into its library. Developer tools only: the game's own user
// interface never goes through it. Opened on first use, so a run that never shows the tools
// pays nothing for them.
#include <string>

union SDL_Event;

namespace desktop {

class Window;

class ImGuiLayer {
 public:
  ImGuiLayer() = default;
  ~ImGuiLayer();
  ImGuiLayer(const ImGuiLayer&) = delete;
  ImGuiLayer& operator=(const ImGuiLayer&) = delete;

  // Creates the context and the backends' GL objects (the window's context must be current).
  bool Open(Window& window, const std::string& fontFile, std::string& error);
  bool open() const { return open_; }
  // Feeds an event to the tools; true when they took it (pointer over a tools window, typing).
  bool Handle(const SDL_Event& event);
  void BeginFrame();
  void EndFrame();  // draws what the frame built

 private:
  bool open_ = false;
};

}  // namespace desktop
