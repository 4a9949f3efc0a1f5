#include "desktop/dev_overlay.h"

#include <cstdio>

#include "desktop/ui_renderer.h"
#include "host/core/component.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"
#include "host/engine.h"

namespace desktop {

namespace {

constexpr float kRow = 16, kText = 13;

}  // namespace

void DevOverlay::AddTree(UiRenderer& ui, host::GameObject& go, int depth, float x, float& y, float bottom) {
  if (y < bottom) return;
  const host::Rect r{x, y - kRow, panel_.width - (x - panel_.x) - 8, kRow};
  if (selected_.get() == &go) ui.Fill(r, {0.3f, 0.45f, 0.8f, 0.8f});
  const host::Color c = go.activeInHierarchy() ? host::Color(1, 1, 1, 1) : host::Color(0.6f, 0.6f, 0.6f, 1);
  ui.Text(std::string(depth * 2, ' ') + go.name(), r, kText, host::TextAnchor::MiddleLeft, c, false);
  rows_.push_back({r, &go});
  y -= kRow;
  for (host::Transform* child : go.transform().children()) AddTree(ui, child->gameObject(), depth + 1, x, y, bottom);
}

void DevOverlay::Draw(UiRenderer& ui, const FrameTimes& t, host::Engine& engine, int width, int height, bool paused) {
  rows_.clear();
  if (!visible_) return;
  const float w = std::min(380.0f, width * 0.45f);
  panel_ = {0, 0, w, static_cast<float>(height)};
  ui.Fill(panel_, {0.05f, 0.05f, 0.08f, 0.82f});
  char line[256];
  float y = height - 8.0f;
  auto text = [&](const std::string& s, host::Color c = {1, 1, 1, 1}) {
    ui.Text(s, {8, y - kRow, w - 16, kRow}, kText, host::TextAnchor::MiddleLeft, c, false);
    y -= kRow;
  };
  std::snprintf(line, sizeof line, "frame %.2f ms (%.0f fps)  engine %.2f ms  render %.2f ms", t.frameMs,
                t.frameMs > 0 ? 1000.0 / t.frameMs : 0.0, t.engineMs, t.renderMs);
  text(line, {1, 0.9f, 0.4f, 1});
  std::snprintf(line, sizeof line, "draw calls %d (scene %d, ui %d)  triangles %d  culled %d",
                t.sceneDrawCalls + t.uiDrawCalls, t.sceneDrawCalls, t.uiDrawCalls, t.triangles, t.culled);
  text(line, {1, 0.9f, 0.4f, 1});
  std::snprintf(line, sizeof line, "frame %llu  time %.2f s  timeScale %.2f%s",
                static_cast<unsigned long long>(engine.clock().frameCount()), engine.clock().time(),
                engine.clock().timeScale(), paused ? "  PAUSED" : "");
  text(line);
  y -= 4;
  const float treeBottom = height * 0.4f;
  for (const auto& scene : engine.scenes()) {
    if (!scene->live()) continue;
    text("[" + scene->name() + "]", {0.6f, 0.8f, 1, 1});
    for (host::GameObject* root : scene->roots()) AddTree(ui, *root, 1, 8, y, treeBottom);
    if (y < treeBottom) break;
  }
  // The selected object's components and fields.
  y = treeBottom - 4;
  ui.Fill({0, y, w, 1}, {1, 1, 1, 0.3f});
  y -= 4;
  host::GameObject* sel = selected_.get();
  if (!sel) {
    text("click an object above to see its fields", {0.7f, 0.7f, 0.7f, 1});
    return;
  }
  text(sel->name() + (sel->activeSelf() ? "" : " (inactive)"), {0.6f, 0.8f, 1, 1});
  const host::TypeRegistry& reg = host::TypeRegistry::Get();
  for (const auto& comp : sel->components()) {
    if (y < 8) break;
    const host::TypeInfo* info = reg.TypeOf(*comp);
    text(info ? info->name : "Component", {1, 0.9f, 0.6f, 1});
    for (const host::TypeInfo* ti = info; ti; ti = ti->base)
      for (const host::FieldInfo& f : ti->fields) {
        if (y < 8) break;
        std::string value = f.write ? f.write(*comp).ToString() : "?";
        if (value.size() > 48) value = value.substr(0, 45) + "...";
        text("  " + f.name + ": " + value);
      }
  }
}

bool DevOverlay::Click(float x, float y) {
  if (!visible_ || !panel_.Contains({x, y})) return false;
  for (const Row& r : rows_)
    if (r.rect.Contains({x, y})) selected_ = r.object;
  return true;
}

}  // namespace desktop
