/*
 * Enters the render components and assets in the shared type registry under their names, a base
 * type before the type derived from it.
 */
#include "host/render/register_render_types.h"

#include "host/core/type_registry.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/renderer.h"
#include "host/render/scene_render_settings.h"
#include "host/render/texture.h"

namespace host {

void RegisterRenderTypes() {
  TypeRegistry& r = TypeRegistry::Get();
  // MeshRenderer stands for the whole set: once it is registered, a repeat call changes nothing.
  if (r.Find<MeshRenderer>()) return;
  r.Register<Material>("Material");
  r.Register<RenderTexture>("RenderTexture");
  r.Register<Renderer>("Renderer");
  r.Register<MeshRenderer, Renderer>("MeshRenderer");
  r.Register<Light>("Light");
  r.Register<Camera>("Camera");
  r.Register<SceneRenderSettings>("SceneRenderSettings");
}

}  // namespace host
