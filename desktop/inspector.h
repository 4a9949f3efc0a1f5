#pragma once
// Inspector: the developer overlay's view into the running game (Dear ImGui windows). The
// scene tree with a name filter; the selected object's components and every field their type
// registers, shown live and editable (numbers, booleans, colours and vectors by widget; enums,
// texts, references by path and lists as the text a scene file would hold); pause, one-frame
// step and time scale; and "copy as YAML" of the selected object with its current values.
#include <string>

#include "host/core/object.h"

namespace host {
class Component;
class Engine;
class GameObject;
struct FieldInfo;
}  // namespace host

namespace desktop {

class Inspector {
 public:
  // Draws the windows; call between ImGuiLayer::BeginFrame and EndFrame.
  void Draw(host::Engine& engine);

  // Selects an object by path ("Enemy/Body"); false when the running scenes have none.
  bool Select(host::Engine& engine, const std::string& path);
  host::GameObject* selected() const { return selected_.get(); }
  // Sets a field of a component of the selected object ("AIData", "sightDistance") from the
  // text a scene file would hold ("14", "[1, 0, 0, 1]", "Enemy/Body"); false with `error`.
  bool SetField(host::Engine& engine, const std::string& component, const std::string& field, const std::string& text,
                std::string& error);
  // The selected object as scene YAML with its current values (empty when none).
  std::string SelectedAsYaml() const;
  // Copies SelectedAsYaml to the clipboard and the log.
  void CopySelected();

  // Frame control: true when the engine should run a frame now (not paused, or a step asked).
  bool TakeFrame();
  bool paused() const { return paused_; }
  void SetPaused(bool paused) { paused_ = paused; }
  void StepOne() { step_ = true; }

 private:
  void DrawTree(host::Engine& engine);
  void DrawNode(host::GameObject& object);
  void DrawSelected(host::Engine& engine);
  void DrawField(host::Engine& engine, host::Component& component, const host::FieldInfo& field);

  host::Ref<host::GameObject> selected_;
  char filter_[96] = {};
  bool paused_ = false;
  bool step_ = false;
  std::string lastError_;
};

}  // namespace desktop
