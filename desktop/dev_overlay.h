#pragma once
// DevOverlay: the developer panel toggled with F1: frame time and rate, draw calls, triangles,
// the loaded scenes' object tree (click a row to select it) and the selected object's
// components with their field values.
#include <string>
#include <vector>

#include "host/core/object.h"
#include "host/ui/rect.h"

namespace host {
class Engine;
class GameObject;
}  // namespace host

namespace desktop {

class UiRenderer;

struct FrameTimes {
  double frameMs = 0;   // whole frame, smoothed
  double engineMs = 0;  // engine.Frame()
  double renderMs = 0;  // drawing and presenting
  int sceneDrawCalls = 0, uiDrawCalls = 0, triangles = 0, culled = 0;
};

class DevOverlay {
 public:
  bool visible() const { return visible_; }
  void Toggle() { visible_ = !visible_; }
  void Draw(UiRenderer& ui, const FrameTimes& times, host::Engine& engine, int width, int height, bool paused);
  // A left click at a pixel (origin bottom-left): true when the overlay used it.
  bool Click(float x, float y);

 private:
  struct Row {
    host::Rect rect;
    host::Ref<host::GameObject> object;
  };
  void AddTree(UiRenderer& ui, host::GameObject& go, int depth, float x, float& y, float bottom);

  bool visible_ = false;
  std::vector<Row> rows_;
  host::Rect panel_;
  host::Ref<host::GameObject> selected_;
};

}  // namespace desktop
