// Colliders entering and leaving the backend world: their shapes, their backend objects (a
// rigid body for the collider that carries a Rigidbody) and their places in the query grid.
#include <algorithm>
#include <cmath>

#include "host/core/log.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/physics_world_impl.h"

namespace host {

namespace {

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

}  // namespace

// World placement of the shape: the collider's centre through the object's matrix.
btTransform PhysicsWorld::Impl::PlacementOf(const ColliderEntry& e, const Collider& c) {
  // TransformPoint already applies the object's scale to the centre. A mesh has its vertices
  // relative to the object's origin, so its centre is not used, and a character controller stays
  // upright however its object is turned.
  const Transform& t = *e.transform;
  Vector3 p = e.desc.kind == ColliderShape::Kind::Mesh ? t.position() : t.TransformPoint(c.center);
  Quaternion q = e.controller ? Quaternion::identity() : t.rotation();
  return btTransform(ToBt(q), ToBt(p));
}

// A static triangle mesh, its scale in the vertices; false (reported) for broken indices.
bool PhysicsWorld::Impl::BuildMeshShape(ColliderEntry& e) {
  // All indices are checked before anything is built, because Bullet reads the vertices through
  // them without a range check. A mesh with no triangles is refused too.
  const Vector3& s = e.scale;
  const auto& mc = *static_cast<const MeshCollider*>(e.desc.mesh);
  const int nv = static_cast<int>(mc.vertices.size());
  if (mc.triangles.empty() || mc.triangles.size() % 3 != 0) {
    Debug::LogError("MeshCollider on " + mc.transform().path() + ": " + std::to_string(mc.triangles.size()) +
                    " triangle indices is not a whole number of triangles; the collider is left out");
    return false;
  }
  for (size_t i = 0; i < mc.triangles.size(); ++i)
    if (mc.triangles[i] < 0 || mc.triangles[i] >= nv) {
      Debug::LogError("MeshCollider on " + mc.transform().path() + ": triangle index " +
                      std::to_string(mc.triangles[i]) + " at position " + std::to_string(i) + " is outside the " +
                      std::to_string(nv) + " vertices; the collider is left out");
      return false;
    }
  // The object's rotation is in the placement; its scale goes into the vertices.
  e.meshVertices.resize(static_cast<size_t>(nv) * 3);
  for (int i = 0; i < nv; ++i) {
    Vector3 v = Vector3::Scale(mc.vertices[static_cast<size_t>(i)], s);
    e.meshVertices[static_cast<size_t>(i) * 3 + 0] = v.x;
    e.meshVertices[static_cast<size_t>(i) * 3 + 1] = v.y;
    e.meshVertices[static_cast<size_t>(i) * 3 + 2] = v.z;
  }
  // The vertex array keeps pointers into these two vectors and the shape keeps a pointer to the
  // array, so all of them live in the entry and must not be resized while the shape exists.
  // Copying the indices keeps later edits of the component away from Bullet.
  e.meshIndices = mc.triangles;
  e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
      static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)), nv,
      e.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
  e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
  return true;
}

// Sizes are taken as absolute values, so a mirrored scale still gives a valid shape, and
// primitives have a small floor so that a zero size does not collapse them. False means no shape
// was made, and Add then leaves the collider out.
bool PhysicsWorld::Impl::BuildShape(ColliderEntry& e) {
  const ColliderShape& d = e.desc;
  const Vector3& s = e.scale;
  switch (d.kind) {
    case ColliderShape::Kind::Box: {
      btVector3 half(std::fabs(d.size.x * s.x) * 0.5, std::fabs(d.size.y * s.y) * 0.5, std::fabs(d.size.z * s.z) * 0.5);
      half.setMax(btVector3(1e-4, 1e-4, 1e-4));
      auto box = std::make_unique<btBoxShape>(half);
      // The margin lies inside the box's outer size, so it must stay below the smallest half
      // extent. Half extents of 0.5, 0.5 and 0.02 give a margin of 0.01 in place of 0.04.
      box->setMargin(std::min<btScalar>(0.04, std::min({half.x(), half.y(), half.z()}) * 0.5));
      e.shape = std::move(box);
      return true;
    }
    case ColliderShape::Kind::Sphere: {
      // A sphere cannot be stretched, so the largest axis decides: radius 0.5 under scale (1, 3,
      // 2) becomes 1.5.
      float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
      e.shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(d.radius) * scale));
      return true;
    }
    case ColliderShape::Kind::Capsule: {
      // A direction outside 0 to 2 counts as the y axis.
      int axis = d.direction < 0 || d.direction > 2 ? 1 : d.direction;
      float along = std::fabs(s[axis]);
      float across = axis == 0 ? MaxAbs(s.y, s.z) : (axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y));
      float r = std::max(1e-4f, std::fabs(d.radius) * across);
      // The component's height includes both caps, Bullet's only the part between the cap centres.
      // Along y with radius 0.5, height 2 and scale (2, 3, 1), r is 1 and h is 6 - 2 = 4. A height
      // below the diameter gives h = 0, a sphere.
      float h = std::max(0.0f, std::fabs(d.height) * along - 2 * r);
      if (axis == 0)
        e.shape = std::make_unique<btCapsuleShapeX>(r, h);
      else if (axis == 1)
        e.shape = std::make_unique<btCapsuleShape>(r, h);
      else
        e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
      return true;
    }
    case ColliderShape::Kind::Mesh:
      return BuildMeshShape(e);
  }
  return false;
}

// The collider that carries its object's Rigidbody: a btRigidBody (kinematic ones moved by
// their transforms).
void PhysicsWorld::Impl::AddBody(ColliderEntry& e, const btTransform& placement, int index) {
  Rigidbody& rb = *e.body;
  e.dynamic = !rb.isKinematic;
  // Bullet takes zero mass to mean a body that forces cannot move, so a dynamic body is kept just
  // above it.
  btScalar mass = e.dynamic ? std::max(1e-4f, rb.mass) : 0;
  btVector3 inertia(0, 0, 0);
  if (e.dynamic) e.shape->calculateLocalInertia(mass, inertia);
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
  info.m_startWorldTransform = placement;
  auto body = std::make_unique<btRigidBody>(info);
  if (!e.dynamic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setActivationState(DISABLE_DEACTIVATION);
  }
  e.worldCenterOffset = Vector3::Scale(e.collider->center, e.scale);
  // Set before the body enters the world, because needBroadphaseCollision finds the entry through
  // the object and refuses a pair that has none.
  body->setUserPointer(&e);
  world.addRigidBody(body.get());
  ++layout;
  e.object3d = std::move(body);
  rb.bodyIndex_ = index;
  // Must follow addRigidBody, which gives a dynamic body the world's gravity and would undo
  // useGravity being off. It also needs object3d, set just above.
  ApplyBodySettings(e);
  auto* b = static_cast<btRigidBody*>(e.object3d.get());
  // Motion set while there was no body, or saved by Remove from the previous carrier, continues
  // here.
  b->setLinearVelocity(ToBt(rb.pendingVelocity_));
  b->setAngularVelocity(ToBt(rb.pendingAngular_));
}

// Any other collider: a collision object, static or (for movers) kinematic.
void PhysicsWorld::Impl::AddObject(ColliderEntry& e, const btTransform& placement) {
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(e.shape.get());
  obj->setWorldTransform(placement);
  int flags = e.mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  // Bullet still makes contacts for a trigger, which CollectPairs needs, but the solver does not
  // push anything away from it.
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  if (e.mover) obj->setActivationState(DISABLE_DEACTIVATION);
  obj->setUserPointer(&e);
  world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  ++layout;
  e.object3d = std::move(obj);
}

// Brings a collider into the world, or does nothing if it is already there, disabled or inactive,
// so repeated calls do no harm. The shape is built before anything is registered; if that fails
// the entry is simply dropped and worldIndex_ stays negative.
void PhysicsWorld::Impl::Add(Collider& c) {
  if (c.worldIndex_ >= 0 || !c.attached() || !c.enabled() || !c.gameObject().activeInHierarchy()) return;
  auto owned = std::make_unique<ColliderEntry>();
  ColliderEntry& e = *owned;
  e.collider = &c;
  e.object = &c.gameObject();
  e.transform = &c.transform();
  e.desc = c.shape();
  e.controller = dynamic_cast<CharacterController*>(&c) != nullptr;
  e.body = e.controller ? nullptr : c.attachedRigidbody();
  e.mover = e.body || e.controller;
  e.trigger = c.isTrigger;
  e.layer = e.object->layer();
  e.serial = c.serial();
  e.scale = e.transform->lossyScale();
  btTransform placement = PlacementOf(e, c);
  e.transformVersion = e.transform->changeCount();
  if (!BuildShape(e)) return;
  // One collider at most carries a body: on the body's own object, solid, not a mesh, and first to
  // arrive. The body's other colliders become kinematic objects through AddObject. With no such
  // collider the body has no backend object and its velocity stays on the component.
  e.carrier = e.body && &e.body->gameObject() == e.object && !e.trigger && e.desc.kind != ColliderShape::Kind::Mesh &&
              e.body->bodyIndex_ < 0;
  // This is the slot the push_back below will fill. Until then BodyOf finds the index out of range
  // and returns null, so code run in between must use the entry directly.
  const int index = static_cast<int>(entries.size());
  if (e.carrier)
    AddBody(e, placement, index);
  else
    AddObject(e, placement);
  e.object3d->setUserIndex2(QueryBits(e));
  // The box the step would give it (padded by the contact threshold), so the grid's copy is
  // Bullet's from the start.
  world.updateSingleAabb(e.object3d.get());
  e.gridSlot = grid.Insert(*e.object3d, e.collider, e.serial, e.transform->position());
  c.worldIndex_ = index;
  entries.push_back(std::move(owned));
  Watch(e);
  fresh.push_back(&c);
}

// Valid for carriers only, since it casts the object to a rigid body. A drag of 1 gives a damping
// of 1 - e^-1, about 0.63, so the speed falls to about 0.37 of itself in a second; negative drag
// counts as none.
void PhysicsWorld::Impl::ApplyBodySettings(ColliderEntry& e) {
  Rigidbody& rb = *e.body;
  auto* b = static_cast<btRigidBody*>(e.object3d.get());
  if (!e.dynamic) return;
  // Drag is a per-second damping rate; Bullet's damping is the fraction lost per second.
  b->setDamping(1.0 - std::exp(-std::max(0.0f, rb.drag)), 1.0 - std::exp(-std::max(0.0f, rb.angularDrag)));
  // Without this flag a change of the world's gravity would overwrite the value set next. The body
  // therefore keeps the gravity read here until this method runs again.
  b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
  b->setAngularFactor(rb.freezeRotation ? 0.0 : 1.0);
  if (rb.collisionDetectionMode != CollisionDetectionMode::Discrete) {
    btVector3 mn, mx;
    e.shape->getAabb(btTransform::getIdentity(), mn, mx);
    btVector3 extent = mx - mn;
    // For a unit cube inner is 0.5: a step that moves the body more than 0.25 is swept with a
    // sphere of radius 0.45, which stays inside the shape.
    btScalar inner = std::min({extent.x(), extent.y(), extent.z()}) * 0.5;
    b->setCcdMotionThreshold(inner * 0.5);
    b->setCcdSweptSphereRadius(inner * 0.9);
  } else {
    // Zero switches the sweep off, which matters when a body goes back to Discrete.
    b->setCcdMotionThreshold(0);
  }
}

// Takes a collider out of the world and frees its entry. Everything that points at the entry or
// its backend object has to be let go before pop_back: the touching pairs, the grid record,
// Bullet's world and the watch.
void PhysicsWorld::Impl::Remove(Collider& c) {
  const int index = c.worldIndex_;
  if (index < 0 || index >= static_cast<int>(entries.size())) return;
  ColliderEntry& e = *entries[static_cast<size_t>(index)];
  // Leaving the world is silent: no exit for a trigger it was inside.
  PurgePairs(e.serial);
  bool wasCarrier = e.carrier;
  Rigidbody* body = e.body;
  if (e.carrier) {
    auto* b = static_cast<btRigidBody*>(e.object3d.get());
    // Saved so that the next carrier, perhaps added at the end of this method, goes on with the
    // same motion.
    e.body->pendingVelocity_ = FromBt(b->getLinearVelocity());
    e.body->pendingAngular_ = FromBt(b->getAngularVelocity());
    e.body->bodyIndex_ = -1;
  }
  grid.Erase(e.gridSlot);
  e.gridSlot = -1;
  world.removeCollisionObject(e.object3d.get());
  // RaycastFan reuses the shapes gathered by the last sphere query only while this number is
  // unchanged. Without the step it could follow a pointer to the grid record just erased.
  ++layout;
  Unwatch(e);
  c.worldIndex_ = -1;
  if (!fresh.empty()) std::erase(fresh, &c);
  // The last entry fills the gap, so both stored indices must follow it: removing slot 1 of 5
  // moves entry 4 to slot 1. Entries are held by pointer, so the backend objects' user pointers
  // stay valid.
  if (index != static_cast<int>(entries.size()) - 1) {
    std::swap(entries[static_cast<size_t>(index)], entries.back());
    ColliderEntry& moved = *entries[static_cast<size_t>(index)];
    moved.collider->worldIndex_ = index;
    if (moved.carrier) moved.body->bodyIndex_ = index;
  }
  entries.pop_back();
  // Another collider of the object may carry the body now.
  if (wasCarrier && body && body->attached() && !body->destroyRequested()) {
    // The body and the carrier flag were copied earlier because the entry is gone by now.
    std::vector<Collider*> others;
    body->gameObject().GetComponents<Collider>(others);
    for (Collider* o : others)
      if (o != &c && o->worldIndex_ >= 0) {
        // Add ignores a collider that is already in the world, so each one leaves first. The first
        // that qualifies finds bodyIndex_ negative and becomes the carrier; the rest come back as
        // plain objects. None of them carries the body when removed, so this does not recurse
        // further.
        Remove(*o);
        Add(*o);
      }
  }
}

}  // namespace host
