/*
 * Recognises the built-in mesh names and gives a new primitive a renderer showing the matching
 * one.
 */
#include "host/render/mesh_renderer.h"

#include "host/core/game_object.h"
#include "host/render/render_system.h"

namespace host {

bool MeshRenderer::IsPrimitiveMesh(const std::string& name) {
  static const char* kMeshes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
  for (const char* m : kMeshes)
    if (name == m) return true;
  return false;
}

void AddPrimitiveRenderer(GameObject& go, PrimitiveType type) {
  // Indexed by PrimitiveType's numeric value, so the order must follow that enum, and the names
  // must remain ones IsPrimitiveMesh accepts.
  static const char* kMeshes[] = {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};
  auto* r = go.AddComponent<MeshRenderer>();
  r->mesh = kMeshes[static_cast<int>(type)];
  if (RenderSystem* rs = RenderSystem::Find()) r->SetSharedMaterial(&rs->defaultMaterial());
}

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field("mesh", &MeshRenderer::mesh).Field("rig", &MeshRenderer::rig);
}

}  // namespace host
