/*
 * Draws the developer tools over a frame the game has already drawn, and decides whether they run
 * at all. Draw is the centre: it leaves early when there is nothing to show, starts Dear ImGui the
 * first time there is, then builds debug shapes, panel, inspector and watch errors between
 * BeginFrame and EndFrame. The panel's check boxes write the same layer mask that Draw reads, so a
 * switch made there shows from the next frame on.
 */
#include "desktop/dev_overlay.h"

#include <SDL.h>
#include <imgui.h>

#include "host/core/log.h"
#include "host/devtools/scene_reloader.h"
#include "host/engine.h"

namespace desktop {

void DevOverlay::Attach(Window& window, std::string fontFile) {
  window_ = &window;
  fontFile_ = std::move(fontFile);
}

bool DevOverlay::HasWork() const {
  return visible_ || debugLayers_ != 0 || (reloader_ && !reloader_->errors().empty());
}

bool DevOverlay::Handle(const SDL_Event& event) {
  // Events reach the tools only while their panel is open; the game keeps its input otherwise.
  if (!visible_ || !imgui_.open()) return false;
  return imgui_.Handle(event);
}

// The position is ignored: Dear ImGui follows the pointer from the events it was fed. The open()
// test has to come before GetIO, which needs a live context.
bool DevOverlay::Click(float, float) { return visible_ && imgui_.open() && ImGui::GetIO().WantCaptureMouse; }

void DevOverlay::Draw(const FrameTimes& times, host::Engine& engine, int width, int height, bool paused) {
  if (!HasWork()) return;
  if (!imgui_.open()) {
    // A missing window does not set imguiFailed_, so the tools still start once Attach has been
    // called.
    if (imguiFailed_ || !window_) return;
    std::string error;
    if (!imgui_.Open(*window_, fontFile_, error)) {
      imguiFailed_ = true;  // said once; the game runs on without the tools
      host::Debug::LogError("developer overlay: " + error);
      return;
    }
  }
  imgui_.BeginFrame();
  if (debugLayers_) debugDraw_.Draw(engine, debugLayers_, width, height);
  if (visible_) {
    DrawPanel(times, paused);
    inspector_.Draw(engine);
  }
  DrawWatchErrors();
  imgui_.EndFrame();
}

void DevOverlay::DrawPanel(const FrameTimes& t, bool paused) {
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // 176 is the window's height of 168 plus a gap of 8 to the lower edge.
  ImGui::SetNextWindowPos({8, display.y - 176}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({420, 168}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Frame")) {
    ImGui::TextColored({1, 0.9f, 0.4f, 1}, "frame %.2f ms (%.0f fps)", t.frameMs,
                       t.frameMs > 0 ? 1000.0 / t.frameMs : 0.0);
    ImGui::Text("engine %.2f ms  render %.2f ms%s", t.engineMs, t.renderMs, paused ? "  PAUSED" : "");
    ImGui::Text("view drawn at %.0f%% of the screen", t.renderScale * 100.0);
    ImGui::Text("draw calls %d (scene %d, ui %d)  triangles %d  culled %d", t.sceneDrawCalls + t.uiDrawCalls,
                t.sceneDrawCalls, t.uiDrawCalls, t.triangles, t.culled);
    ImGui::Separator();
    ImGui::TextUnformatted("debug drawing");
    auto layer = [&](const char* label, unsigned bit) {
      bool on = (debugLayers_ & bit) != 0;
      // Changes one bit and keeps the rest: unticking bit 4 in a mask of 5 leaves 1.
      if (ImGui::Checkbox(label, &on)) debugLayers_ = on ? debugLayers_ | bit : debugLayers_ & ~bit;
      ImGui::SameLine();
    };
    layer("sight", host::kDebugSight);
    layer("hearing", host::kDebugHearing);
    layer("nav", host::kDebugNav);
    layer("colliders", host::kDebugColliders);
    ImGui::NewLine();
    if (debugLayers_ & host::kDebugSight)
      ImGui::Text("sight rays: %d clear, %d blocked", debugDraw_.shapes().clearRays(),
                  debugDraw_.shapes().blockedRays());
  }
  // End pairs with Begin even when Begin returned false for a collapsed window.
  ImGui::End();
}

void DevOverlay::DrawWatchErrors() {
  if (!reloader_ || reloader_->errors().empty()) return;
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  // The pivot of 0.5 centres the window: on a display 1000 wide it spans 200 to 800. The height of
  // 0 fits it to the text.
  ImGui::SetNextWindowPos({display.x * 0.5f, 8}, ImGuiCond_Always, {0.5f, 0});
  ImGui::SetNextWindowSize({display.x * 0.6f, 0}, ImGuiCond_Always);
  ImGui::PushStyleColor(ImGuiCol_WindowBg, ImVec4(0.35f, 0.05f, 0.05f, 0.92f));
  if (ImGui::Begin(
          "watch: the edit was not applied", nullptr,
          ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing)) {
    for (const std::string& e : reloader_->errors()) ImGui::TextWrapped("%s", e.c_str());
    ImGui::TextDisabled("the game runs on with what it had; save a fixed file to apply it");
  }
  ImGui::End();
  ImGui::PopStyleColor();
}

}  // namespace desktop
