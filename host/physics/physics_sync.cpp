// Keeping the backend world in step with the scene: placements follow the transforms that
// changed (and only those), field edits rebuild what they change, and dynamic bodies write
// their placements back after a step.
#include "host/physics/physics_world_impl.h"

namespace host {

// Entries on one transform form a linked list headed at watchSlots[slot]. The first takes a slot,
// a freed one if there is any, and later ones find it through TokenOf. changes.Watch runs for
// every entry, to match the one changes.Unwatch per entry.
void PhysicsWorld::Impl::Watch(ColliderEntry& e) {
  int slot = changes.TokenOf(*e.transform);
  if (slot < 0) {
    if (freeWatchSlots.empty()) {
      slot = static_cast<int>(watchSlots.size());
      watchSlots.push_back(nullptr);
    } else {
      slot = freeWatchSlots.back();
      freeWatchSlots.pop_back();
    }
  }
  changes.Watch(*e.transform, slot);
  e.watchSlot = slot;
  e.nextOnTransform = watchSlots[static_cast<size_t>(slot)];
  watchSlots[static_cast<size_t>(slot)] = &e;
}

void PhysicsWorld::Impl::Unwatch(ColliderEntry& e) {
  if (e.watchSlot < 0) return;
  // Following the address of each link unlinks the head and a middle entry the same way.
  ColliderEntry** link = &watchSlots[static_cast<size_t>(e.watchSlot)];
  while (*link && *link != &e) link = &(*link)->nextOnTransform;
  if (*link) *link = e.nextOnTransform;
  if (!watchSlots[static_cast<size_t>(e.watchSlot)]) freeWatchSlots.push_back(e.watchSlot);
  changes.Unwatch(*e.transform);
  e.watchSlot = -1;
  e.nextOnTransform = nullptr;
}

void PhysicsWorld::Impl::UpdatePlacement(ColliderEntry& e) {
  Collider& c = *e.collider;
  Vector3 scale = e.transform->lossyScale();
  // A new scale needs a rebuild, which is only queued here because SyncTransforms is still walking
  // the watch lists.
  if (scale != e.scale) {
    rebuild.push_back(&c);
    return;
  }
  btTransform placement = PlacementOf(e, c);
  e.transformVersion = e.transform->changeCount();
  ++placementUpdates;
  btCollisionObject* o = e.object3d.get();
  o->setWorldTransform(placement);
  if (e.carrier) {
    auto* b = static_cast<btRigidBody*>(o);
    // Bullet derives a kinematic body's velocity from the gap between these two placements, so
    // setting both makes the move a jump without speed.
    b->setInterpolationWorldTransform(placement);
    if (e.dynamic) b->activate(true);
  }
  // The grid reads the object again, so it comes after the new placement and broadphase box.
  world.updateSingleAabb(o);
  grid.Update(e.gridSlot, e.transform->position());
  ++layout;
}

void PhysicsWorld::Impl::ProcessRebuilds() {
  for (size_t i = 0; i < rebuild.size(); ++i) {
    Collider* c = rebuild[i];
    if (c->worldIndex_ < 0) continue;
    Remove(*c);
    Add(*c);
  }
  rebuild.clear();
}

// Only the entries whose transforms changed since the last sync are visited.
void PhysicsWorld::Impl::SyncTransforms() {
  SyncFresh();
  if (changes.empty()) return;
  changes.Take([&](int slot) {
    // The version check skips entries already current, such as bodies WriteBackBodies has just
    // placed.
    for (ColliderEntry* e = watchSlots[static_cast<size_t>(slot)]; e; e = e->nextOnTransform)
      if (e->transform->changeCount() != e->transformVersion) UpdatePlacement(*e);
  });
  ProcessRebuilds();
}

bool PhysicsWorld::Impl::FieldsChanged(const ColliderEntry& e) const {
  const Collider& c = *e.collider;
  // Equal values mean a mismatch: an entry built dynamic (true) whose body is now kinematic (true)
  // must be rebuilt.
  bool kindChanged = e.carrier && e.dynamic == e.body->isKinematic;
  return c.isTrigger != e.trigger || kindChanged || !(c.shape() == e.desc);
}

// Field edits made since the last step (shape, trigger flag, body kind and settings).
void PhysicsWorld::Impl::SyncFields() {
  for (auto& ep : entries) {
    ColliderEntry& e = *ep;
    if (FieldsChanged(e)) {
      rebuild.push_back(e.collider);
      continue;
    }
    e.layer = e.object->layer();
    e.object3d->setUserIndex2(QueryBits(e));
    grid.SetBits(e.gridSlot, QueryBits(e));
    if (e.carrier) ApplyBodySettings(e);
  }
  ProcessRebuilds();
  // Cleared after the rebuilds, because Add puts rebuilt colliders back on this list and their
  // fields have just been read.
  fresh.clear();
}

void PhysicsWorld::Impl::SyncFresh() {
  if (fresh.empty()) return;
  freshCheck.swap(fresh);
  fresh.clear();
  for (Collider* c : freshCheck) {
    if (c->worldIndex_ < 0) continue;
    ColliderEntry& e = *entries[static_cast<size_t>(c->worldIndex_)];
    if (FieldsChanged(e)) {
      Remove(*c);
      Add(*c);  // back on the fresh list
    } else {
      e.layer = e.object->layer();
      e.object3d->setUserIndex2(QueryBits(e));
      grid.SetBits(e.gridSlot, QueryBits(e));
      // Unchanged colliders stay listed, so each sync re-reads them until the next step.
      fresh.push_back(c);
    }
  }
  freshCheck.clear();
}

void PhysicsWorld::Impl::WriteBackBodies() {
  for (auto& ep : entries) {
    ColliderEntry& e = *ep;
    if (!e.dynamic) continue;
    auto* b = static_cast<btRigidBody*>(e.object3d.get());
    if (!b->isActive()) continue;
    const btTransform& t = b->getWorldTransform();
    Quaternion q = FromBt(t.getRotation());
    // The body's origin is offset from the transform's. With origin (3,5,0), offset (0,1,0) and no
    // rotation, the transform goes to (3,4,0).
    Vector3 p = FromBt(t.getOrigin()) - q * e.worldCenterOffset;
    if (e.body->freezeRotation)
      e.transform->SetPosition(p);
    else
      e.transform->SetPositionAndRotation(p, q);
    // Recorded after the write, so the next sync does not push this placement back into Bullet.
    e.transformVersion = e.transform->changeCount();
    grid.SetPosition(e.gridSlot, e.transform->position());
  }
}

}  // namespace host
