/*
 * Ties a collider's lifetime to the physics world: enabling adds it, disabling removes it, and
 * destruction removes whatever is still registered. It also holds the box tests, the shape
 * comparison, and the lookups for the owning body and world bounds. Each world call is guarded, so
 * colliders also work while no world exists.
 */
#include "host/physics/collider.h"

#include <atomic>

#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"

namespace host {

namespace {
// Numbering starts at 1, so 0, the default in ColliderEntry, never names a real collider.
uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

bool Bounds::Contains(const Vector3& p) const {
  Vector3 a = min(), b = max();
  return p.x >= a.x && p.x <= b.x && p.y >= a.y && p.y <= b.y && p.z >= a.z && p.z <= b.z;
}

// Touching faces count as overlap: x ranges 0 to 1 and 1 to 2 intersect.
bool Bounds::Intersects(const Bounds& o) const {
  Vector3 a = min(), b = max(), c = o.min(), d = o.max();
  return a.x <= d.x && b.x >= c.x && a.y <= d.y && b.y >= c.y && a.z <= d.z && b.z >= c.z;
}

// Mesh contents are not compared, only the pointer and version, so lists edited in place still
// compare equal until the version changes.
bool ColliderShape::operator==(const ColliderShape& o) const {
  return kind == o.kind && center == o.center && size == o.size && radius == o.radius && height == o.height &&
         direction == o.direction && mesh == o.mesh && version == o.version;
}

Collider::Collider() : serial_(NextSerial()) {}
// The copy takes its own serial and keeps worldIndex_ at -1, so it does not pass for the
// original's entry in the world.
Collider::Collider(const Collider& other)
    : Behaviour(other), isTrigger(other.isTrigger), center(other.center), serial_(NextSerial()) {}

Collider::~Collider() {
  if (worldIndex_ >= 0)
    if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(*this);
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Forget(*this);
}

void Collider::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Add(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->Remove(*this);
}

// The nearest body wins, starting at the collider's own object. A dying body is skipped and the
// search goes on upwards, so a parent's body can take over.
Rigidbody* Collider::attachedRigidbody() const {
  if (!attached()) return nullptr;
  for (const Transform* t = &transform(); t; t = t->parent())
    for (auto& c : t->gameObject().components())
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->dying_) return rb;
  return nullptr;
}

Bounds Collider::bounds() const {
  Vector3 mn, mx;
  PhysicsWorld* w = PhysicsWorld::Current();
  // Corners become centre and half size: 1 and 3 on an axis give centre 2, extent 1.
  if (w && w->BoundsOf(*this, mn, mx)) return {(mn + mx) * 0.5f, (mx - mn) * 0.5f};
  Vector3 p = attached() ? transform().position() : Vector3::zero();
  return {p, Vector3::zero()};
}

}  // namespace host
