#pragma once
// MeshRenderer: a renderer of one of the built-in meshes the desktop draws
// ("Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"), or of a named rig part.
#include <string>

#include "host/render/renderer.h"

namespace host {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  MeshRenderer(const MeshRenderer&) = default;

  std::string mesh = "Cube";
  // How the desktop draws an animated capsule: "" a plain figure; "Ranger", "Scout", "Medic",
  // "Heavy" or "Guard" a person of that build; "Crawler" a low many-legged creature;
  // "Quadruped" a large four-legged one. Set by the prefab; ignored on other meshes.
  std::string rig;

  static bool IsPrimitiveMesh(const std::string& name);
  static void Reflect(TypeBuilder<MeshRenderer>& t);
};

class GameObject;
enum class PrimitiveType;
// Primitive builder: gives a primitive its mesh renderer (the engine's default material).
void AddPrimitiveRenderer(GameObject& go, PrimitiveType type);

}  // namespace host
