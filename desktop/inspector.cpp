/*
 * Shows the live scenes as a tree with an editor for the chosen object, and lets the developer
 * hold the game and step it frame by frame. The tree and Select set selected_; the editor,
 * SetField and the YAML copy work on that object. Edits travel as text: DrawField gets the current
 * value through the field's write function, a widget turns a change into YAML text, and SetField
 * parses it and passes it to the field's read function. TakeFrame is the link back to the frame
 * loop, reading the flags that the Pause and Step buttons set.
 */
#include "desktop/inspector.h"

#include <imgui.h>

#include <cstdio>
#include <cstring>

#include "host/core/component.h"
#include "host/core/data.h"
#include "host/core/game_object.h"
#include "host/core/log.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"
#include "host/devtools/live_objects.h"
#include "host/engine.h"
#include "host/scene/scene.h"
#include "host/scene/yaml_reader.h"

namespace desktop {

namespace {

// A search for the filter anywhere in the name, ignoring case: "oor" is found in "Door" at i = 1.
// An empty filter matches everything.
bool Matches(const host::GameObject& go, const char* filter) {
  if (!filter[0]) return true;
  const std::string& name = go.name();
  const size_t n = std::strlen(filter);
  // Written as i + n so that a filter longer than the name ends the loop at once; size() - n would
  // wrap round, being unsigned.
  for (size_t i = 0; i + n <= name.size(); ++i) {
    size_t k = 0;
    while (k < n &&
           std::tolower(static_cast<unsigned char>(name[i + k])) == std::tolower(static_cast<unsigned char>(filter[k])))
      ++k;
    if (k == n) return true;
  }
  return false;
}

// Keeps the parents of a match in the tree, so it can be reached: with the filter "lamp", a
// "House" stays listed because of its child "Lamp".
bool SubtreeMatches(const host::GameObject& go, const char* filter) {
  if (Matches(go, filter)) return true;
  for (host::Transform* c : go.transform().children())
    if (SubtreeMatches(c->gameObject(), filter)) return true;
  return false;
}

// Every registered field of a component, its base types' first.
template <class F>
void ForEachField(const host::TypeInfo* type, F&& visit) {
  // Ends the walk up the base types, and also makes a component with an unregistered type show no
  // fields.
  if (!type) return;
  ForEachField(type->base, visit);
  for (const host::FieldInfo& f : type->fields) visit(f);
}

// Demands exactly `count` numbers. On false `out` may be partly filled, so it is to be used only
// after true.
bool ReadFloats(const host::DataNode& n, float* out, int count) {
  if (!n.IsSequence() || static_cast<int>(n.items().size()) != count) return false;
  for (int i = 0; i < count; ++i)
    if (!n.items()[i].AsFloat(out[i])) return false;
  return true;
}

std::string YamlOf(const host::DataNode& n) { return n.IsNull() ? "null" : n.ToString(); }

// A reference as a scene file writes it: an object by its path, a component as
// {object: path, component: Type}, a prefab's root as {prefab: Name}, an asset by name.
std::string ReferenceText(const host::Object* o) {
  if (!o) return "null";
  if (const auto* go = dynamic_cast<const host::GameObject*>(o)) {
    // Only the parentless root of a template scene is written as a prefab; an object deeper inside
    // it falls through to its path.
    if (go->scene() && go->scene()->role() == host::Scene::Role::Templates && !go->transform().parent())
      return "{prefab: " + go->name() + "}";
    return host::ObjectPath(*go);
  }
  if (const auto* c = dynamic_cast<const host::Component*>(o)) {
    const host::TypeInfo* type = host::TypeRegistry::Get().TypeOf(*c);
    return "{object: " + host::ObjectPath(c->gameObject()) + ", component: " + (type ? type->name : "Component") + "}";
  }
  return o->name();
}

// A text as a YAML scalar that reads back as the same text.
std::string QuotedText(const std::string& text) {
  // Quotes are left out only where YAML would not read the text as something else. A text made
  // purely of number characters is quoted, so "1.5" gets quotes and "v1.5" does not.
  const bool plain = !text.empty() && text.find_first_of(":#{}[],&*!|>'\"%@`\\\n\t") == std::string::npos &&
                     text.front() != ' ' && text.back() != ' ' && text.front() != '-' && text.front() != '?' &&
                     text != "null" && text != "~" && text != "true" && text != "false" &&
                     text.find_first_not_of("0123456789.+-eE") != std::string::npos;
  if (plain) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // A line break is written as a backslash and n, which keeps the scalar on one line.
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + "\"";
}

// The field's current value as the text a scene file would hold.
std::string ValueText(const host::FieldInfo& f, const host::Component& c) {
  // A field with a target function points at another object, so it is shown as a reference and its
  // write function is not asked.
  if (f.target) return ReferenceText(f.target(c));
  const host::DataNode value = f.write(c);
  // Scalars come back bare, without quotes; SelectedAsYaml adds them for string fields.
  return value.IsScalar() ? value.scalar() : YamlOf(value);
}

}  // namespace

// The call uses up the step request: after one press of Step it returns true once and then false
// again. It therefore belongs once in each pass of the frame loop.
bool Inspector::TakeFrame() {
  if (!paused_) return true;
  const bool step = step_;
  step_ = false;
  return step;
}

// A path that is not found clears the selection; the previous object does not stay selected.
bool Inspector::Select(host::Engine& engine, const std::string& path) {
  host::GameObject* go = host::FindLiveObject(engine, path);
  selected_ = go;
  return go != nullptr;
}

bool Inspector::SetField(host::Engine& engine, const std::string& component, const std::string& field,
                         const std::string& text, std::string& error) {
  host::GameObject* go = selected_.get();
  if (!go) {
    error = "no object is selected";
    return false;
  }
  const host::TypeRegistry& registry = host::TypeRegistry::Get();
  for (const auto& c : go->components()) {
    const host::TypeInfo* type = registry.TypeOf(*c);
    if (!type || type->name != component) continue;
    // Goes from the component's own type up to its bases, so inherited fields are found and a
    // derived type's field wins over a base's of the same name.
    for (const host::TypeInfo* t = type; t; t = t->base)
      if (const host::FieldInfo* f = t->FindField(field)) {
        host::DataNode value;
        std::string yamlError;
        // The text is parsed as YAML, so "[1, 2, 3]" reaches the field as a sequence and "true" as
        // a scalar.
        if (!host::ReadYamlText(text, "inspector", value, yamlError)) {
          error = yamlError;
          return false;
        }
        host::LiveFieldContext context(engine);
        // Starts as false, so a read that does not finish inside Guard counts as a failed edit.
        bool ok = false;
        engine.Guard(c.get(), "inspector edit", [&] { ok = f->read(*c, value, context); });
        // An error collected by the context fails the edit even when read returned true, and its
        // message is preferred to the general one.
        if (!ok || !context.error().empty()) {
          error = context.error().empty() ? "'" + text + "' is not a " + f->typeName : context.error();
          return false;
        }
        return true;
      }
    error = component + " has no field '" + field + "'";
    return false;
  }
  error = "'" + go->name() + "' has no " + component + " component";
  return false;
}

// Writes the object in a scene file's form and leaves out what equals the default: the tag
// "Untagged", active, layer 0. Without a selection the result is empty, which CopySelected takes
// as nothing to copy.
std::string Inspector::SelectedAsYaml() const {
  host::GameObject* go = selected_.get();
  if (!go) return {};
  const host::TypeRegistry& registry = host::TypeRegistry::Get();
  std::string out = "- name: " + go->name() + "\n";
  if (go->tag() != "Untagged") out += "  tag: " + go->tag() + "\n";
  if (!go->activeSelf()) out += "  active: false\n";
  if (go->layer() != 0) out += "  layer: " + std::to_string(go->layer()) + "\n";
  const host::Transform& t = go->transform();
  auto vec = [](const host::Vector3& v) {  // + 0.0f: no "-0" from a rotation
    return host::FieldCodec<host::Vector3>::Write({v.x + 0.0f, v.y + 0.0f, v.z + 0.0f}).ToString();
  };
  out += "  transform: {position: " + vec(t.localPosition()) + ", rotation: " + vec(t.localEulerAngles()) +
         ", scale: " + vec(t.localScale()) + "}\n";
  std::string components;
  for (const auto& c : go->components()) {
    const host::TypeInfo* type = registry.TypeOf(*c);
    // The transform already has its own line above, and an unregistered type has no name to write.
    if (!type || type->name == "Transform") continue;
    std::string fields;
    ForEachField(type, [&](const host::FieldInfo& f) {
      if (!f.write) return;
      const std::string value = ValueText(f, *c);
      if (f.name == "enabled" && value == "true") return;  // the default
      // The type name starts at column 6, after four spaces and the dash, so eight spaces nest the
      // fields under it.
      fields += "        " + f.name + ": " + (f.typeName == "string" ? QuotedText(value) : value) + "\n";
    });
    // A component with no fields to write gets {}, an empty mapping, since a bare colon would read
    // as null.
    components += "    - " + type->name + ":" + (fields.empty() ? " {}\n" : "\n" + fields);
  }
  if (!components.empty()) out += "  components:\n" + components;
  return out;
}

void Inspector::CopySelected() {
  const std::string yaml = SelectedAsYaml();
  if (yaml.empty()) return;
  // The clipboard needs a Dear ImGui context; with none, the YAML still goes to the log.
  if (ImGui::GetCurrentContext()) ImGui::SetClipboardText(yaml.c_str());
  host::Debug::Log("inspector: " + host::ObjectPath(*selected_) + " as YAML (also on the clipboard):\n" + yaml);
}

void Inspector::Draw(host::Engine& engine) {
  ImGui::SetNextWindowPos({8, 8}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({340, 520}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Scene")) {
    // Frame control.
    if (ImGui::Button(paused_ ? "Resume" : "Pause")) paused_ = !paused_;
    ImGui::SameLine();
    // Step can be pressed only while paused, because TakeFrame looks at step_ only then.
    ImGui::BeginDisabled(!paused_);
    if (ImGui::Button("Step")) step_ = true;
    ImGui::EndDisabled();
    ImGui::SameLine();
    float scale = static_cast<float>(engine.clock().timeScale());
    ImGui::SetNextItemWidth(120);
    if (ImGui::SliderFloat("time scale", &scale, 0.0f, 4.0f, "%.2f")) engine.clock().SetTimeScale(scale);
    ImGui::Text("frame %llu   time %.2f s", static_cast<unsigned long long>(engine.clock().frameCount()),
                engine.clock().time());
    ImGui::Separator();
    ImGui::SetNextItemWidth(-1);
    ImGui::InputTextWithHint("##filter", "search objects by name", filter_, sizeof filter_);
    DrawTree(engine);
  }
  ImGui::End();
  // Stands after End because it opens a window of its own, and so it also shows while the Scene
  // window is collapsed.
  DrawSelected(engine);
}

void Inspector::DrawTree(host::Engine& engine) {
  // A child region scrolls by itself, so the frame controls and the search box stay in place above
  // a long tree.
  ImGui::BeginChild("tree");
  for (const auto& scene : engine.scenes()) {
    if (!scene->live() || scene->role() == host::Scene::Role::Templates) continue;
    if (scene->roots().empty()) continue;
    // The scene's address is the ID, which keeps the open state of two scenes with the same name
    // apart.
    ImGui::PushID(scene.get());
    if (ImGui::TreeNodeEx(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen)) {
      for (host::GameObject* root : scene->roots())
        if (SubtreeMatches(*root, filter_)) DrawNode(*root);
      ImGui::TreePop();
    }
    ImGui::PopID();
  }
  ImGui::EndChild();
}

void Inspector::DrawNode(host::GameObject& go) {
  ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
  if (go.transform().children().empty()) flags |= ImGuiTreeNodeFlags_Leaf;
  if (selected_.get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
  // While a filter is set, nodes start open so that matches deeper down show without clicking; one
  // already opened or closed by hand keeps its state.
  if (filter_[0]) flags |= ImGuiTreeNodeFlags_DefaultOpen;
  if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1));
  // The object's address is the ID, so siblings may share a name, and "%s" keeps a percent sign in
  // a name from being read as a format.
  const bool open = ImGui::TreeNodeEx(&go, flags, "%s", go.name().c_str());
  if (!go.activeInHierarchy()) ImGui::PopStyleColor();
  // Refers to the item drawn last, so it must follow the node directly. A click on the arrow opens
  // or closes the node without selecting it.
  if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected_ = &go;
  // A closed node has pushed nothing, so it leaves before TreePop.
  if (!open) return;
  for (host::Transform* c : go.transform().children())
    if (SubtreeMatches(c->gameObject(), filter_)) DrawNode(c->gameObject());
  ImGui::TreePop();
}

void Inspector::DrawSelected(host::Engine& engine) {
  host::GameObject* go = selected_.get();
  if (!go) return;
  // 408 is the window's width of 400 plus a margin of 8.
  ImGui::SetNextWindowPos({ImGui::GetIO().DisplaySize.x - 408, 8}, ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize({400, 600}, ImGuiCond_FirstUseEver);
  if (ImGui::Begin("Inspector")) {
    ImGui::TextColored({0.6f, 0.8f, 1, 1}, "%s", host::ObjectPath(*go).c_str());
    bool active = go->activeSelf();
    if (ImGui::Checkbox("active", &active)) go->SetActive(active);
    ImGui::SameLine();
    ImGui::Text("tag %s  layer %d", go->tag().c_str(), go->layer());
    if (ImGui::Button("Copy as YAML")) CopySelected();
    if (!lastError_.empty()) ImGui::TextColored({1, 0.4f, 0.4f, 1}, "%s", lastError_.c_str());
    const host::TypeRegistry& registry = host::TypeRegistry::Get();
    for (const auto& c : go->components()) {
      const host::TypeInfo* type = registry.TypeOf(*c);
      // Field names repeat between components (such as "enabled"), so each component gets its own
      // ID scope for the widgets below it.
      ImGui::PushID(c.get());
      if (ImGui::CollapsingHeader(type ? type->name.c_str() : "Component", ImGuiTreeNodeFlags_DefaultOpen))
        ForEachField(type, [&](const host::FieldInfo& f) { DrawField(engine, *c, f); });
      ImGui::PopID();
    }
  }
  ImGui::End();
}

void Inspector::DrawField(host::Engine& engine, host::Component& component, const host::FieldInfo& f) {
  // A field is shown only when it can be both read out and set.
  if (!f.write || !f.read) return;
  const host::DataNode value = f.write(component);
  const host::TypeInfo* type = host::TypeRegistry::Get().TypeOf(component);
  const std::string typeName = type ? type->name : "Component";
  ImGui::PushID(f.name.c_str());
  std::string written;  // the new value as authored text, when a widget changed it
  char text[64];
  // The widget is chosen by type name. Each returns true only in a frame in which it changed the
  // value, so `written` is otherwise empty and nothing is applied; a drag applies its value as it
  // moves.
  if (f.typeName == "float") {
    float v = 0;
    value.AsFloat(v);
    if (ImGui::DragFloat(f.name.c_str(), &v, 0.05f)) written = host::FloatText(v);
  } else if (f.typeName == "int") {
    int v = 0;
    value.AsInt(v);
    if (ImGui::DragInt(f.name.c_str(), &v)) written = std::to_string(v);
  } else if (f.typeName == "bool") {
    bool v = false;
    value.AsBool(v);
    if (ImGui::Checkbox(f.name.c_str(), &v)) written = v ? "true" : "false";
  } else if (float c[4]; f.typeName == "Color" && ReadFloats(value, c, 4)) {
    if (ImGui::ColorEdit4(f.name.c_str(), c)) {
      // The numbers go into a YAML list in brackets, which SetField parses back into a sequence of
      // four.
      std::snprintf(text, sizeof text, "[%s, %s, %s, %s]", host::FloatText(c[0]).c_str(), host::FloatText(c[1]).c_str(),
                    host::FloatText(c[2]).c_str(), host::FloatText(c[3]).c_str());
      written = text;
    }
  } else if (float v[3]; f.typeName == "Vector3" && ReadFloats(value, v, 3)) {
    if (ImGui::DragFloat3(f.name.c_str(), v, 0.05f)) {
      std::snprintf(text, sizeof text, "[%s, %s, %s]", host::FloatText(v[0]).c_str(), host::FloatText(v[1]).c_str(),
                    host::FloatText(v[2]).c_str());
      written = text;
    }
  } else if (f.enumNames && !f.enumNames->empty()) {
    const std::string current = value.IsScalar() ? value.scalar() : "";
    if (ImGui::BeginCombo(f.name.c_str(), current.c_str())) {
      for (const auto& [name, number] : *f.enumNames)
        if (ImGui::Selectable(name.c_str(), name == current)) written = name;
      ImGui::EndCombo();
    }
  } else {
    // Enums without names, texts, references by path, lists: the text a scene file would hold, applied on
    // Enter. While the box is being typed in, ImGui keeps its own copy of the text.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s", ValueText(f, component).c_str());
    if (ImGui::InputText(f.name.c_str(), buffer, sizeof buffer, ImGuiInputTextFlags_EnterReturnsTrue)) written = buffer;
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", f.typeName.c_str());
  }
  if (!written.empty()) {
    std::string error;
    // Cleared when a new edit is applied, so the message shown belongs to the latest edit and
    // stays until the next one.
    lastError_.clear();
    if (!SetField(engine, typeName, f.name, written, error)) lastError_ = typeName + "." + f.name + ": " + error;
  }
  ImGui::PopID();
}

}  // namespace desktop
