/*
 * Runs the fixed step and owns the backend state, passing most other calls on to Impl. A step
 * brings fields and transforms into Bullet, simulates, writes bodies back to the scene, then
 * collects contacts and sends messages. Colliders carry worldIndex_, their place in the entry
 * list, which is negative while they are out of the world.
 */
#include "host/physics/physics_world.h"

#include "host/physics/physics_world_impl.h"

namespace host {

namespace {

struct CachedWorld {
  Engine* engine = nullptr;
  PhysicsWorld* world = nullptr;
};
CachedWorld g_cache;

}  // namespace

PhysicsWorld::Impl::Impl() {
  world.getPairCache()->setOverlapFilterCallback(this);
  queryObject.setCollisionShape(&querySphere);
  overlapFound.reserve(256);
  fan.reserve(256);
  fanDirections.reserve(128);
  gathered.shapes.reserve(256);
}

// Bullet's world destructor still touches the objects it holds, and entries would be destroyed
// before the world member, so every object is taken out first.
PhysicsWorld::Impl::~Impl() {
  for (auto& e : entries) {
    world.removeCollisionObject(e->object3d.get());
    e->collider->worldIndex_ = -1;
    changes.Unwatch(*e->transform);
  }
  entries.clear();
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() {
  if (g_cache.world == this) g_cache = {};
}

// A failed lookup is not cached, so a world the engine gains later is still found.
PhysicsWorld* PhysicsWorld::Current() {
  Engine* e = Engine::currentOrNull();
  if (!e) return nullptr;
  if (g_cache.engine == e && g_cache.world) return g_cache.world;
  PhysicsWorld* w = e->Find<PhysicsWorld>();
  if (w) g_cache = {e, w};
  return w;
}

void PhysicsWorld::OnFixedStep(double fixedSeconds) {
  Impl& m = *impl_;
  ++steps_;
  m.SyncFields();
  m.SyncTransforms();
  for (auto& e : m.entries)
    if (e->carrier) e->preStepVelocity = FromBt(static_cast<btRigidBody*>(e->object3d.get())->getLinearVelocity());
  // Zero substeps makes Bullet take one step of exactly fixedSeconds, with no interpolation.
  m.world.stepSimulation(fixedSeconds, 0);
  ++m.layout;
  for (auto& e : m.entries)
    if (e->mover) m.grid.Update(e->gridSlot);  // the step moved bodies' boxes
  // Transforms are written before Deliver, so message handlers see where the step left the bodies.
  m.WriteBackBodies();
  m.CollectPairs();
  m.Deliver();
}

void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  // Bullet keeps gravity per body and its world setter skips sleeping ones, so dynamic entries get
  // their settings applied again.
  for (auto& e : impl_->entries)
    if (e->dynamic) impl_->ApplyBodySettings(*e);
}

void PhysicsWorld::Add(Collider& collider) { impl_->Add(collider); }
void PhysicsWorld::Remove(Collider& collider) { impl_->Remove(collider); }

void PhysicsWorld::Forget(Collider& collider) {
  uint64_t s = collider.serial();
  // Erasing keeps the order of the rest, so the list stays sorted.
  std::erase_if(impl_->ignored, [&](const auto& p) { return p.first == s || p.second == s; });
}

void PhysicsWorld::RebuildAround(GameObject& object) {
  std::vector<Collider*> colliders;
  object.GetComponentsInChildren<Collider>(colliders, true);
  // All leave before the first returns, so none is added beside siblings still set up for the old
  // body.
  for (Collider* c : colliders)
    if (c->worldIndex_ >= 0) impl_->Remove(*c);
  for (Collider* c : colliders) impl_->Add(*c);
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->entries.size()); }
int64_t PhysicsWorld::placementUpdates() const { return impl_->placementUpdates; }
void* PhysicsWorld::backendWorld() const { return &impl_->world; }
void* PhysicsWorld::backendObject(const Collider& c) const {
  if (c.worldIndex_ < 0) return nullptr;
  return impl_->entries[static_cast<size_t>(c.worldIndex_)]->object3d.get();
}

bool PhysicsWorld::BoundsOf(const Collider& c, Vector3& min, Vector3& max) const {
  if (c.worldIndex_ < 0) return false;
  const ColliderEntry& e = *impl_->entries[static_cast<size_t>(c.worldIndex_)];
  btVector3 mn, mx;
  // Measured from the shape at its last synced placement; min and max stay untouched when the
  // collider is out of the world.
  e.shape->getAabb(e.object3d->getWorldTransform(), mn, mx);
  min = FromBt(mn);
  max = FromBt(mx);
  return true;
}

}  // namespace host
