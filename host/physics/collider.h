#pragma once
// Collider: the shape of an object for collisions, triggers and queries. The physics world
// mirrors every enabled collider of an active object in a live scene; it follows the object's
// placement (parents and lossy scale included) and reads the public fields at every sync, so
// `collider.isTrigger = true` or a new `size` takes effect at the next physics step or query.
#include <cstdint>

#include "host/core/behaviour.h"
#include "host/physics/collision.h"

namespace host {

class Rigidbody;
class PhysicsWorld;

// An axis-aligned box in world space.
struct Bounds {
  Vector3 center;
  Vector3 extents;  // half the size
  Vector3 size() const { return extents * 2.0f; }
  Vector3 min() const { return center - extents; }
  Vector3 max() const { return center + extents; }
  bool Contains(const Vector3& p) const;
  bool Intersects(const Bounds& other) const;
};

// What the world builds a backend shape from (units are the collider's local units).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, Mesh };
  Kind kind = Kind::Box;
  Vector3 center;
  Vector3 size = Vector3::one();  // box
  float radius = 0.5f;            // sphere, capsule
  float height = 2.0f;            // capsule, whole length including the caps
  int direction = 1;              // capsule axis: 0 = X, 1 = Y, 2 = Z
  const void* mesh = nullptr;     // mesh: the MeshCollider
  int version = 0;                // mesh: bumped when its lists change
  bool operator==(const ColliderShape& o) const;
};

class Collider : public Behaviour {
 public:
  Collider();
  Collider(const Collider& other);
  ~Collider() override;

  // Trigger volumes report enter and exit and let everything through.
  bool isTrigger = false;
  // Offset of the shape from the object's origin, in local units (not used by MeshCollider).
  Vector3 center;

  // The Rigidbody this collider moves with: on its own object or on a parent.
  Rigidbody* attachedRigidbody() const;
  // World-space bounding box of the shape as the physics world holds it (the object's
  // placement when the collider is not in the world).
  Bounds bounds() const;
  // Creation order, for stable query results.
  uint64_t serial() const { return serial_; }

  virtual ColliderShape shape() const = 0;

  void OnEnable() override;
  void OnDisable() override;

  // Bookkeeping of the physics world.
  int worldIndex_ = -1;

 private:
  uint64_t serial_;
};

}  // namespace host
