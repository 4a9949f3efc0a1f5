/*
 * Builds one waypoint per call: a yellow material handed to the asset database, then a small
 * sphere that is parented to the given object, placed at random around it, turned into a trigger
 * and marked with WaypointIdentifier.
 */
#include "game/enemy/waypoint_creator.h"

#include <memory>
#include <string>

#include "game/enemy/waypoint_identifier.h"
#include "host/core/random.h"
#include "host/physics/collider.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/shader.h"
#include "host/scene/asset_database.h"

namespace Hollin::Vexar::Waypoint {

host::GameObject& WaypointCreator::CreateNewWaypoint(host::GameObject& go) {
  // Each waypoint gets its own yellow material, kept by the asset database under a unique name.
  auto owned = std::make_unique<host::Material>(host::Shader::Find("Standard"));
  // The counter goes up before it is used, so the first material is "Waypoint Yellow 1".
  owned->SetName("Waypoint Yellow " + std::to_string(++made));
  owned->SetColor(host::Color::yellow());
  // The name is copied out first, since owned must not be read once it has been moved into the
  // database.
  const std::string name = owned->name();
  host::Material& material = host::AssetDatabase::Get().Add(name, std::move(owned));

  host::GameObject& point = *host::GameObject::CreatePrimitive(host::PrimitiveType::Sphere);
  point.transform().SetParent(&go.transform());
  point.transform().SetLocalScale({0.2f, 0.2f, 0.2f});
  const float x = host::Random::Range(-5.0f, 5.0f);
  // The height follows the parent's own y scale: a scale of 2 gives a local y of 0.5.
  const float y = go.transform().localScale().y * 0.25f;
  const float z = host::Random::Range(-5.0f, 5.0f);
  point.transform().SetLocalPosition({x, y, z});

  point.SetName("waypoint");
  if (auto* r = point.GetComponent<host::MeshRenderer>()) r->SetMaterial(&material);
  if (auto* c = point.GetComponent<host::Collider>()) c->isTrigger = true;
  point.AddComponent<WaypointIdentifier>();
  return point;
}

void WaypointCreator::Reflect(host::TypeBuilder<WaypointCreator>& t) {
  t.OpFn<host::GameObject*>("CreateNewWaypoint", [](WaypointCreator&, host::GameObject* go) {
    // A null root makes no waypoint, and the returned reference is dropped.
    if (go) CreateNewWaypoint(*go);
  });
}

}  // namespace Hollin::Vexar::Waypoint
