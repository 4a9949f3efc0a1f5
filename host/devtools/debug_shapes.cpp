/*
 * Rebuilds a flat list of coloured lines from the live objects each time Gather runs. One walk
 * over the objects draws sensors, collider outlines and agent paths according to the layer bits,
 * and the navigation mesh is added once afterwards. Sensor settings are read by field name through
 * the type registry, with fallbacks when a value can't be read. Sensor and Outline append to the
 * shared line list; scratch vectors kept as members are refilled along the way, so each use has to
 * finish before the next begins.
 */
#include "host/devtools/debug_shapes.h"

#include <cmath>

#include "host/core/component.h"
#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/core/type_registry.h"
#include "host/devtools/live_objects.h"
#include "host/engine.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/navigation.h"
#include "host/physics/box_collider.h"
#include "host/physics/capsule_collider.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/physics.h"
#include "host/physics/sphere_collider.h"

namespace host {

namespace {

constexpr float kPi = 3.14159265358979f;

// The sensor and its settings are game types: read through the type registry's field table,
// as a scene file would see them, so the engine needs no game header.
const DataNode Field(const Component& c, const char* name) {
  const TypeInfo* type = TypeRegistry::Get().TypeOf(c);
  // The search starts at the component's own type and climbs to its bases, so a field on the
  // derived type wins over one of the same name further up. A field without a write function ends
  // the search with an empty node.
  for (const TypeInfo* t = type; t; t = t->base)
    if (const FieldInfo* f = t->FindField(name)) return f->write ? f->write(c) : DataNode();
  return {};
}

// The fallback is returned whenever AsFloat reports failure, whatever it may have left in v.
float FloatField(const Component& c, const char* name, float fallback) {
  float v = fallback;
  return Field(c, name).AsFloat(v) ? v : fallback;
}

bool BoolField(const Component& c, const char* name, bool fallback) {
  bool v = fallback;
  return Field(c, name).AsBool(v) ? v : fallback;
}

Component* ComponentNamed(const GameObject& go, const std::string& type) {
  const TypeInfo* t = TypeRegistry::Get().Find(type);
  return t ? go.GetComponent(*t) : nullptr;
}

}  // namespace

// Bits are OR-ed together, so "sight" and "nav" give 1 | 4 = 5. An empty list succeeds with 0, for
// which Gather draws nothing. After a failure, layers still holds the bits of the names before the
// bad one, so use it only when the result is true.
bool DebugShapes::ParseLayers(const std::vector<std::string>& names, unsigned& layers, std::string& error) {
  layers = 0;
  for (const std::string& n : names) {
    if (n == "sight")
      layers |= kDebugSight;
    else if (n == "hearing")
      layers |= kDebugHearing;
    else if (n == "nav")
      layers |= kDebugNav;
    else if (n == "colliders")
      layers |= kDebugColliders;
    else {
      error = "unknown debug drawing '" + n + "' (sight, hearing, nav, colliders)";
      return false;
    }
  }
  return true;
}

// The axes u and v must be perpendicular unit vectors, or the result is an ellipse. The line
// starts at angle 0 on u, and the last step, i == segments, comes back to it and closes the loop;
// 32 segments turn 11.25 degrees each.
void DebugShapes::Circle(const Vector3& centre, const Vector3& u, const Vector3& v, float radius, const Color& c,
                         int segments) {
  Vector3 prev = centre + u * radius;
  for (int i = 1; i <= segments; ++i) {
    const float a = 2 * kPi * i / segments;
    const Vector3 next = centre + (u * std::cos(a) + v * std::sin(a)) * radius;
    Line(prev, next, c);
    prev = next;
  }
}

void DebugShapes::Gather(Engine& engine, unsigned layers) {
  lines_.clear();
  // Reset before the early return, so a call with no layers also leaves no lines and zero counts.
  clearRays_ = blockedRays_ = 0;
  if (!layers) return;
  const TypeRegistry& registry = TypeRegistry::Get();
  // Looked up once for the whole walk. When the type isn't registered, sensors are skipped and the
  // other layers still draw.
  const TypeInfo* radarType = registry.Find("EnemyRadar");
  ForEachLiveObject(engine, [&](GameObject& go) {
    if (!go.activeInHierarchy()) return;
    if ((layers & (kDebugSight | kDebugHearing)) && radarType)
      if (Component* radar = go.GetComponent(*radarType)) {
        // The settings record is on the enemy root, the sensor's parent's parent.
        Transform* body = go.transform().parent();
        Transform* root = body ? body->parent() : nullptr;
        if (Component* settings = root ? ComponentNamed(root->gameObject(), "AIData") : nullptr)
          Sensor(engine, *radar, *settings, layers);
      }
    if (layers & kDebugColliders) {
      std::vector<Collider*> colliders;
      go.GetComponents(colliders);
      for (Collider* c : colliders)
        if (c->enabled()) Outline(*c);
    }
    if (layers & kDebugNav)
      if (auto* agent = go.GetComponent<NavMeshAgent>())
        if (Navigation* nav = Navigation::Current(); nav && nav->PathCorners(*agent, scratch_))
          for (size_t i = 1; i < scratch_.size(); ++i) Line(scratch_[i - 1], scratch_[i], kPath);
  });
  if (layers & kDebugNav)
    if (Navigation* nav = Navigation::Current()) {
      // The vector may still hold the last agent's path corners, which must not be read as
      // triangles.
      scratch_.clear();
      nav->MeshTriangles(scratch_);
      const Vector3 lift{0, 0.05f, 0};  // just above the floor it lies on
      for (size_t i = 0; i + 2 < scratch_.size(); i += 3) {
        const Vector3 a = scratch_[i] + lift, b = scratch_[i + 1] + lift, c = scratch_[i + 2] + lift;
        Line(a, b, kNavMesh);
        Line(b, c, kNavMesh);
        Line(c, a, kNavMesh);
      }
    }
}

// Each drawing switch in the settings is tested separately, and a sight or hearing distance of
// zero or less draws no shape.
void DebugShapes::Sensor(Engine&, Component& radar, Component& settings, unsigned layers) {
  const Transform& eye = radar.transform();
  const Vector3 origin = eye.position();
  const Vector3 forward = eye.forward().normalized();
  const Vector3 right = eye.right().normalized(), up = eye.up().normalized();
  const float sight = FloatField(settings, "sightDistance", 12);
  const float angle = FloatField(settings, "viewAngle", 90);
  const float half = angle * 0.5f;
  if (layers & kDebugSight) {
    if (BoolField(settings, "drawVisionCone", true) && sight > 0) {
      // The rim of the cone at the sight distance, and lines from the eye to it.
      const float h = half * kPi / 180;
      // Every rim point lies exactly the sight distance from the eye, because the squares of cos
      // and sin add up to 1. With a distance of 12 and an angle of 90, h is 45 degrees, and the
      // rim centre distance and the rim radius are both about 8.49.
      const Vector3 rimCentre = origin + forward * (sight * std::cos(h));
      const float rimRadius = sight * std::sin(h);
      Circle(rimCentre, right, up, rimRadius, kCone);
      for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * i / 8;
        Line(origin, rimCentre + (right * std::cos(a) + up * std::sin(a)) * rimRadius, kCone);
      }
      // The arc on the ground plane the guard sweeps.
      Vector3 prev = origin;
      // Seventeen points run from -half to +half, so 90 degrees goes from -45 to 45 in steps of
      // 5.625. As prev starts at the eye, the first line is one straight edge of the fan; the line
      // after the loop is the other. The fan uses the eye's own forward and right, so it tilts
      // with the eye.
      for (int i = 0; i <= 16; ++i) {
        const float a = (-half + angle * i / 16) * kPi / 180;
        const Vector3 p = origin + (forward * std::cos(a) + right * std::sin(a)) * sight;
        Line(prev, p, kCone);
        prev = p;
      }
      Line(prev, origin, kCone);
    }
    if (BoolField(settings, "drawRays", true) && sight > 0) {
      // The sensor's own test: every collider in reach inside the cone gets a ray.
      Physics::OverlapSphere(origin, sight, candidates_);
      for (Collider* c : candidates_) {
        const Vector3 to = c->transform().position() - origin;
        // A collider positioned at the eye gives no usable direction to normalize.
        if (to.magnitude() < 1e-4f) continue;
        const Vector3 dir = to.normalized();
        // The angle is taken to the object's position, not to the nearest part of its shape, and
        // the limit is exclusive: with a view angle of 90, an object at exactly 45 degrees gets no
        // ray.
        if (!(Vector3::Angle(forward, dir) < half)) continue;
        RaycastHit hit;
        // The overlap finds shapes in reach, while the ray aims at the object's position, so it
        // can hit nothing; such a candidate is neither drawn nor counted.
        if (!Physics::Raycast(origin, dir, hit, sight)) continue;
        // Game objects are compared rather than colliders, so hitting another collider on the same
        // object still counts as clear.
        const bool clear = hit.collider && &hit.collider->gameObject() == &c->gameObject();
        // Clear rays go on top: a ray to the player's child that the player's own collider
        // stops runs along the clear ray to the player.
        if (clear)
          clearLines_.push_back({origin, hit.point, kClear});
        else
          Line(origin, hit.point, kBlocked);
        ++(clear ? clearRays_ : blockedRays_);
      }
      lines_.insert(lines_.end(), clearLines_.begin(), clearLines_.end());
      // This buffer outlives the call, so without emptying it the next sensor would add these rays
      // a second time.
      clearLines_.clear();
    }
    if (BoolField(settings, "drawOverlapSphere", false) && sight > 0) {
      Circle(origin, Vector3::right(), Vector3::forward(), sight, kOverlap, 48);
      Circle(origin, Vector3::right(), Vector3::up(), sight, kOverlap, 48);
      Circle(origin, Vector3::forward(), Vector3::up(), sight, kOverlap, 48);
    }
  }
  if ((layers & kDebugHearing) && BoolField(settings, "canHear", true) &&
      BoolField(settings, "drawHearingRadius", true)) {
    const float hearing = FloatField(settings, "hearingRadius", 15);
    if (hearing > 0) Circle(origin, Vector3::right(), Vector3::forward(), hearing, kHearing, 48);
  }
}

// The concrete collider type picks the shape; a type not tested for here adds no lines.
void DebugShapes::Outline(const Collider& collider) {
  const Transform& t = collider.transform();
  const Color& c = collider.isTrigger ? kTrigger : kCollider;
  const Vector3 scale = t.lossyScale();
  // Spheres and capsules use the largest axis scale, made positive so that mirroring can't give a
  // negative radius: scale (1, -3, 2) turns radius 0.5 into 1.5.
  const float maxScale = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    Vector3 corner[8];
    for (int i = 0; i < 8; ++i) {
      // The three low bits of i choose the sides on x, y and z: i = 5, binary 101, is +x, -y, +z.
      const Vector3 local = collider.center + Vector3::Scale(box->size * 0.5f, {i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f,
                                                                                i & 4 ? 1.f : -1.f});
      corner[i] = t.TransformPoint(local);
    }
    // Corners that differ in one bit share an edge. Drawing only from the side where the bit is
    // clear gives each of the 12 edges once: corner 0 starts three, corner 7 none.
    for (int i = 0; i < 8; ++i)
      for (int bit : {1, 2, 4})
        if (!(i & bit)) Line(corner[i], corner[i | bit], c);
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    const Vector3 centre = t.TransformPoint(collider.center);
    const float r = sphere->radius * maxScale;
    Circle(centre, Vector3::right(), Vector3::forward(), r, c, 24);
    Circle(centre, Vector3::right(), Vector3::up(), r, c, 24);
    Circle(centre, Vector3::forward(), Vector3::up(), r, c, 24);
  } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    Vector3 axis = capsule->direction == 0 ? t.right() : capsule->direction == 2 ? t.forward() : t.up();
    axis = axis.normalized();
    // For a capsule along x, right would be parallel to the axis and the cross product below would
    // vanish, so up is used instead.
    const Vector3 u = capsule->direction == 0 ? t.up().normalized() : t.right().normalized();
    const Vector3 v = Vector3::Cross(axis, u).normalized();
    const float r = capsule->radius * maxScale;
    // The height includes both round ends: height 2 and radius 0.5 at scale 1 leave 0.5 each way
    // from the centre. A capsule shorter than its ends is clamped to 0, and the two circles
    // coincide.
    const float half = std::max(0.0f, capsule->height * maxScale * 0.5f - r);
    const Vector3 centre = t.TransformPoint(collider.center);
    const Vector3 top = centre + axis * half, bottom = centre - axis * half;
    Circle(top, u, v, r, c, 16);
    Circle(bottom, u, v, r, c, 16);
    for (const Vector3& side : {u, v, -u, -v}) Line(top + side * r, bottom + side * r, c);
  } else if (const auto* mesh = dynamic_cast<const MeshCollider*>(&collider)) {
    for (size_t i = 0; i + 2 < mesh->triangles.size(); i += 3) {
      const int a = mesh->triangles[i], b = mesh->triangles[i + 1], d = mesh->triangles[i + 2];
      const int n = static_cast<int>(mesh->vertices.size());
      // A triangle with an index outside the vertex list is skipped, and the rest of the mesh is
      // still drawn.
      if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
      const Vector3 pa = t.TransformPoint(mesh->vertices[a]), pb = t.TransformPoint(mesh->vertices[b]),
                    pd = t.TransformPoint(mesh->vertices[d]);
      Line(pa, pb, c);
      Line(pb, pd, c);
      Line(pd, pa, c);
    }
  }
}

}  // namespace host
