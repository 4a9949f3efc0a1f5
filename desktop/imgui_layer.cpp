/*
 * Starts Dear ImGui on the game's window, feeds it events and brackets its frames. open_ turns
 * true only when the context and both backends are up; a start that fails halfway undoes what it
 * had done, in reverse order. BeginFrame and EndFrame do not test open_, so they need a successful
 * Open first.
 */
#include "desktop/imgui_layer.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "desktop/window.h"

namespace desktop {

ImGuiLayer::~ImGuiLayer() {
  if (!open_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool ImGuiLayer::Open(Window& window, const std::string& fontFile, std::string& error) {
  if (open_) return true;
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini next to the player's working folder
  io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  if (!fontFile.empty()) io.Fonts->AddFontFromFileTTF(fontFile.c_str(), 15.0f);
  ImGui::StyleColorsDark();
  ImGui::GetStyle().Alpha = 0.95f;
  if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), SDL_GL_GetCurrentContext())) {
    ImGui::DestroyContext();
    error = "Dear ImGui: the SDL2 backend did not start";
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init(window.es() ? "#version 300 es" : "#version 330 core")) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    error = "Dear ImGui: the OpenGL 3 backend did not start";
    return false;
  }
  open_ = true;
  return true;
}

bool ImGuiLayer::Handle(const SDL_Event& event) {
  if (!open_) return false;
  // Dear ImGui sees the event whatever is returned, which keeps its key and button state current.
  // The want flags it answers with were worked out at its last NewFrame.
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEWHEEL:
    case SDL_MOUSEMOTION:
      return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      return io.WantCaptureKeyboard;
    default:
      return false;
  }
}

void ImGuiLayer::BeginFrame() {
  // The backends go first: the SDL one sets the display size and time step that ImGui::NewFrame
  // reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void ImGuiLayer::EndFrame() {
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace desktop
