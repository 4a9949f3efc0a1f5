// Contacts and messages: which pairs may meet, the pairs touching after each step, and the
// trigger and collision messages they send to both sides; pairs told to ignore each other.
#include <algorithm>

#include "host/physics/physics_world_impl.h"

namespace host {

// Bullet asks this when it finds two boxes overlapping and does not ask again while the pair
// lasts. That is why IgnoreCollision has to remove a live pair, or file a proxy again, for a
// change to take effect.
bool PhysicsWorld::Impl::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  ColliderEntry* a = EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
  ColliderEntry* b = EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
  if (!a || !b) return false;
  if (!a->mover && !b->mover) return false;         // static-static: nothing to report
  if (a->body && a->body == b->body) return false;  // parts of one body
  if (!ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), PairKey(a->serial, b->serial)))
    return false;
  return true;
}

bool PhysicsWorld::Impl::Ignored(uint64_t a, uint64_t b) const {
  return !ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), PairKey(a, b));
}

// Velocity before the step (what the contact started with).
Vector3 PhysicsWorld::Impl::VelocityOf(const ColliderEntry& e) {
  // By the time contacts are collected the solver has already changed the body's velocity, so the
  // one saved before the step is used. A collider that is neither carrier nor controller counts as
  // still.
  if (e.carrier) return e.preStepVelocity;
  if (e.controller) return static_cast<CharacterController*>(e.collider)->velocity();
  return {};
}

// Pairs hold plain pointers to entries, so they must go before an entry is freed; otherwise the
// next CollectPairs would read it to send an exit.
void PhysicsWorld::Impl::PurgePairs(uint64_t serial) {
  std::erase_if(pairs, [&](const Pair& p) { return p.key.first == serial || p.key.second == serial; });
}

// Turns Bullet's contacts after a step into events for Deliver. It gathers the touching pairs,
// sorts them by key, keeps one of each and compares them with the previous step's list, which is
// sorted the same way.
void PhysicsWorld::Impl::CollectPairs() {
  nextPairs.clear();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    // Bullet keeps a manifold while the boxes overlap, even when the shapes do not touch.
    if (points == 0) continue;
    ColliderEntry* a = EntryOf(m->getBody0());
    ColliderEntry* b = EntryOf(m->getBody1());
    if (!a || !b) continue;
    bool trigger = a->trigger || b->trigger;
    // A trigger needs a mover on one side, a solid contact a dynamic body; two solids that are
    // static or kinematic send nothing.
    if (trigger ? (!a->mover && !b->mover) : (!a->dynamic && !b->dynamic)) continue;
    auto key = PairKey(a->serial, b->serial);
    Pair probe{key, a, b, trigger, {}, {}, 0};
    bool was = std::binary_search(pairs.begin(), pairs.end(), probe);
    int best = -1;
    for (int k = 0; k < points; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // A new pair must really touch: no gap for a trigger, at most 0.001 or a positive impulse
      // for solids. A pair from the last step stays as long as Bullet keeps any contact point, so
      // a gap that opens to 0.005 for a moment does not cause a second enter.
      bool touching = was || pt.getDistance() <= (trigger ? 0.0 : 1e-3) || (!trigger && pt.getAppliedImpulse() > 0);
      // Distance is negative in penetration, so the smallest is the deepest: -0.02 wins over
      // -0.01.
      if (touching && (best < 0 || pt.getDistance() < m->getContactPoint(best).getDistance())) best = k;
    }
    if (best < 0) continue;
    const btManifoldPoint& pt = m->getContactPoint(best);
    probe.point = pt.getPositionWorldOnB();
    probe.normalOnB = pt.m_normalWorldOnB;
    probe.impulse = pt.getAppliedImpulse();
    nextPairs.push_back(probe);
  }
  std::sort(nextPairs.begin(), nextPairs.end());
  // Two colliders may share several manifolds but should send one event. The sort has put equal
  // keys side by side, as unique requires.
  nextPairs.erase(
      std::unique(nextPairs.begin(), nextPairs.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
      nextPairs.end());
  // New pairs enter; pairs gone since the last step exit (triggers only).
  size_t i = 0, j = 0;
  // Walks both sorted lists together. With old keys 1, 3 and new keys 3, 4, pair 1 has gone, 3
  // continues without a message and 4 enters.
  while (i < nextPairs.size() || j < pairs.size()) {
    if (j == pairs.size() || (i < nextPairs.size() && nextPairs[i].key < pairs[j].key)) {
      Pair& p = nextPairs[i++];
      Event ev{p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
               p.a->collider,
               p.b->collider,
               FromBt(p.point),
               FromBt(p.normalOnB),
               VelocityOf(*p.a),
               VelocityOf(*p.b),
               static_cast<float>(p.impulse)};
      events.push_back(ev);
    } else if (i == nextPairs.size() || pairs[j].key < nextPairs[i].key) {
      Pair& p = pairs[j++];
      // Only a trigger reports its end; a solid pair is dropped without a message.
      if (p.trigger) events.push_back(Event{EventKind::TriggerExit, p.a->collider, p.b->collider, {}, {}, {}, {}, 0});
    } else {
      ++i, ++j;
    }
  }
  // The new list becomes the one the next step compares with, and the old buffer is kept for
  // reuse.
  pairs.swap(nextPairs);
}

namespace {

using Event = PhysicsWorld::Impl::Event;
using EventKind = PhysicsWorld::Impl::EventKind;

// Sends one event to each Behaviour on an object, as seen from one side. The Collision is filled
// only for collision events, since trigger messages pass just the other collider.
void SendTo(GameObject& go, const Event& ev, Collider& other, bool sideA) {
  if (!go.activeInHierarchy()) return;
  Engine& engine = Engine::current();
  Collision collision;
  if (ev.kind == EventKind::CollisionEnter) {
    collision.collider = &other;
    collision.gameObject = &other.gameObject();
    collision.transform = &other.transform();
    collision.rigidbody = other.attachedRigidbody();
    collision.point = ev.point;
    // Bullet's normal points from B towards A, so flipping it for B gives each side a normal that
    // points towards itself.
    collision.normal = sideA ? ev.normalOnB : -ev.normalOnB;
    // Own velocity minus the other's: with A at 3 and B at -1 along x, A is told 4 and B -4.
    collision.relativeVelocity = sideA ? ev.velocityA - ev.velocityB : ev.velocityB - ev.velocityA;
    collision.impulse = ev.impulse;
  }
  auto& components = go.components();
  // Goes by index and reads the size each time, because a handler may add components and so
  // invalidate iterators.
  for (size_t i = 0; i < components.size(); ++i) {
    auto* b = dynamic_cast<Behaviour*>(components[i].get());
    if (!b) continue;
    switch (ev.kind) {
      case EventKind::TriggerEnter:
        engine.Guard(b, "OnTriggerEnter", [&] { b->OnTriggerEnter(other); });
        break;
      case EventKind::TriggerExit:
        engine.Guard(b, "OnTriggerExit", [&] { b->OnTriggerExit(other); });
        break;
      case EventKind::CollisionEnter:
        engine.Guard(b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
        break;
    }
  }
}

void SendSide(Collider& self, Collider& other, const Event& ev, bool sideA) {
  // The collider's own object hears first, then the body's object if it is a different one, so no
  // object is told twice.
  GameObject& go = self.gameObject();
  SendTo(go, ev, other, sideA);
  // The body's object hears about its child colliders too.
  if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &go)
    SendTo(rb->gameObject(), ev, other, sideA);
}

}  // namespace

void PhysicsWorld::Impl::Deliver() {
  if (events.empty()) return;
  // The events are moved aside before any handler runs, so an event queued during delivery goes
  // into the other buffer and does not disturb this loop.
  delivering.swap(events);
  for (const Event& ev : delivering) {
    Collider* a = ev.a.get();
    Collider* b = ev.b.get();
    // A collider switched off by an earlier message hears nothing more.
    if (!a || !b || a->worldIndex_ < 0 || b->worldIndex_ < 0) continue;
    SendSide(*a, *b, ev, true);
    // Checked again because the handlers of the first side may have taken either collider out of
    // the world.
    if (a->worldIndex_ < 0 || b->worldIndex_ < 0) continue;
    SendSide(*b, *a, ev, false);
  }
  delivering.clear();
}

// Keeps the list of ignored pairs sorted, as the binary searches need, and does nothing if the
// pair is already in the wanted state. Colliders outside the world need only the key, since the
// filter is asked when they enter.
void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
  Impl& m = *impl_;
  auto key = PairKey(a.serial(), b.serial());
  auto it = std::lower_bound(m.ignored.begin(), m.ignored.end(), key);
  bool present = it != m.ignored.end() && *it == key;
  if (ignore == present) return;
  if (ignore) {
    m.ignored.insert(it, key);
    if (a.worldIndex_ >= 0 && b.worldIndex_ >= 0) {
      btCollisionObject* oa = m.entries[static_cast<size_t>(a.worldIndex_)]->object3d.get();
      btCollisionObject* ob = m.entries[static_cast<size_t>(b.worldIndex_)]->object3d.get();
      // Removing the pair also frees its contacts, so the colliders stop pushing each other at
      // once.
      m.world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                    &m.dispatcher);
      // Forgotten here so that the next CollectPairs does not take the missing contact for a
      // trigger exit.
      std::erase_if(m.pairs, [&](const Impl::Pair& p) { return p.key == key; });
    }
  } else {
    m.ignored.erase(it);
    // Bullet will not offer the refused pair again by itself while the boxes go on overlapping. A
    // new proxy for one of the two is enough to have the overlap found and the filter asked again.
    if (a.worldIndex_ >= 0) {
      ColliderEntry& e = *m.entries[static_cast<size_t>(a.worldIndex_)];
      m.world.refreshBroadphaseProxy(e.object3d.get());  // a new proxy: file it again
      m.world.updateSingleAabb(e.object3d.get());
      m.grid.Erase(e.gridSlot);
      e.gridSlot = m.grid.Insert(*e.object3d, e.collider, e.serial, e.transform->position());
      ++m.layout;
    }
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return impl_->Ignored(a.serial(), b.serial());
}

}  // namespace host
