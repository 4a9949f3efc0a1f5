#include "desktop/debug_draw.h"

#include <imgui.h>

#include <algorithm>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "host/engine.h"
#include "host/render/render_frame.h"
#include "host/render/render_system.h"

namespace desktop {

namespace {

// The camera the scene renderer puts on the screen (the last screen camera in drawing order),
// or its default view when there is none; the same projection as the renderer's.
glm::mat4 ScreenViewProjection(host::Engine& engine, int width, int height) {
  host::CameraItem camera;
  camera.position = {0, 3, -10};
  camera.rotation = host::Quaternion::Euler(10, 0, 0);
  if (auto* render = engine.Find<host::RenderSystem>()) {
    const host::RenderFrame frame = render->BuildFrame();
    for (const host::CameraItem& c : frame.cameras)
      if (!c.target) camera = c;
  }
  const float aspect = height > 0 ? static_cast<float>(width) / height : 1.0f;
  const glm::mat4 cameraToWorld = glm::make_mat4(host::Matrix4x4::TRS(camera.position, camera.rotation, {1, 1, 1}).m);
  const glm::mat4 view = glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(cameraToWorld);
  const float nearPlane = std::max(camera.nearClipPlane, 0.001f);
  const float farPlane = std::max(camera.farClipPlane, nearPlane + 0.01f);
  const glm::mat4 proj =
      camera.orthographic
          ? glm::ortho(-camera.orthographicSize * aspect, camera.orthographicSize * aspect, -camera.orthographicSize,
                       camera.orthographicSize, nearPlane, farPlane)
          : glm::perspective(glm::radians(std::clamp(camera.fieldOfView, 1.0f, 179.0f)), aspect, nearPlane, farPlane);
  return proj * view;
}

ImU32 ToImGui(const host::Color& c) {
  auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}

}  // namespace

void DebugDraw::Draw(host::Engine& engine, unsigned layers, int width, int height) {
  shapes_.Gather(engine, layers);
  if (shapes_.lines().empty()) return;
  const glm::mat4 viewProj = ScreenViewProjection(engine, width, height);
  ImDrawList* list = ImGui::GetBackgroundDrawList();
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  constexpr float kNearW = 1e-3f;
  for (const host::DebugLine& line : shapes_.lines()) {
    glm::vec4 a = viewProj * glm::vec4(line.a.x, line.a.y, line.a.z, 1);
    glm::vec4 b = viewProj * glm::vec4(line.b.x, line.b.y, line.b.z, 1);
    // Clip against the near plane (w > 0) so segments behind the camera do not fold over.
    if (a.w < kNearW && b.w < kNearW) continue;
    if (a.w < kNearW) a = b + (a - b) * ((b.w - kNearW) / (b.w - a.w));
    if (b.w < kNearW) b = a + (b - a) * ((a.w - kNearW) / (a.w - b.w));
    const ImVec2 pa{(a.x / a.w * 0.5f + 0.5f) * display.x, (0.5f - a.y / a.w * 0.5f) * display.y};
    const ImVec2 pb{(b.x / b.w * 0.5f + 0.5f) * display.x, (0.5f - b.y / b.w * 0.5f) * display.y};
    // Sight rays are what a designer looks for first: drawn bolder than the outlines.
    const bool ray = line.color == host::DebugShapes::kClear || line.color == host::DebugShapes::kBlocked;
    list->AddLine(pa, pb, ToImGui(line.color), ray ? 3.0f : 1.5f);
  }
}

}  // namespace desktop
