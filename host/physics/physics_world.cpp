#include "host/physics/physics_world.h"

#include <algorithm>
#include <cmath>

#include "host/core/log.h"
#include "host/core/transform_change_list.h"
#include "host/physics/bullet_world.h"
#include "host/physics/mesh_collider.h"
#include "host/physics/query_grid.h"
#include "host/physics/shape_distance.h"
#include "host/physics/shape_ray.h"

namespace host {

namespace {

constexpr float kSkin = 0.01f;           // gap a character controller keeps from what it touches
constexpr btScalar kMaxRay = 1.0e5;      // "infinite" rays end here
constexpr float kStartInside = 1.0e-5f;  // hits this close to a ray's origin mean it starts inside

struct CachedWorld {
  Engine* engine = nullptr;
  PhysicsWorld* world = nullptr;
};
CachedWorld g_cache;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

constexpr int kTriggerBit = 1 << 8;
int QueryBits(const ColliderEntry& e) { return (e.layer & 31) | (e.trigger ? kTriggerBit : 0); }

}  // namespace

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderEntry>> entries;
  // The broadphase boxes again, in a grid the queries read (kept in step below).
  QueryGrid grid;
  std::vector<std::pair<uint64_t, uint64_t>> ignored;  // sorted

  struct Pair {
    std::pair<uint64_t, uint64_t> key;
    ColliderEntry* a;
    ColliderEntry* b;
    bool trigger;
    btVector3 point, normalOnB;
    btScalar impulse;
    bool operator<(const Pair& o) const { return key < o.key; }
  };
  std::vector<Pair> pairs, nextPairs;

  enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter };
  struct Event {
    EventKind kind;
    Ref<Collider> a, b;
    Vector3 point, normalOnB;  // normal points from b to a
    Vector3 velocityA, velocityB;
    float impulse;
  };
  std::vector<Event> events, delivering;
  std::vector<Collider*> rebuild;
  // Colliders added since the last step: code often sets their fields right after adding them,
  // so queries re-read these few before running (the rest wait for the step).
  std::vector<Collider*> fresh, freshCheck;

  // Transforms of the entries that moved since the last sync; a watch slot holds the entries
  // that share one transform.
  TransformChangeList changes;
  std::vector<ColliderEntry*> watchSlots;
  std::vector<int> freeWatchSlots;

  uint32_t queryStamp = 0;
  // Bumped whenever a broadphase box or the set of objects may have changed: a sphere query's
  // broadphase candidates stay valid for a fan of rays from its centre until then.
  uint64_t layout = 0;
  int64_t placementUpdates = 0;
  struct Gathered {
    btVector3 center;
    btScalar radius = -1;
    uint64_t layout = 0;
    std::vector<const QueryShape*> shapes;
  } gathered;
  std::vector<std::pair<uint64_t, Collider*>> overlapFound;
  // Colliders a fan of rays may meet, with their broadphase boxes.
  struct FanCandidate {
    const QueryShape* shape;
    btVector3 bounds[2];
  };
  std::vector<FanCandidate> fan;
  btSphereShape querySphere{1.0};
  btCollisionObject queryObject;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(this);
    queryObject.setCollisionShape(&querySphere);
    overlapFound.reserve(256);
    fan.reserve(256);
    gathered.shapes.reserve(256);
  }
  ~Impl() override {
    for (auto& e : entries) {
      world.removeCollisionObject(e->object3d.get());
      e->collider->worldIndex_ = -1;
      changes.Unwatch(*e->transform);
    }
    entries.clear();
  }

  // Every object whose broadphase box reaches the box of the sphere (center, radius).
  void Gather(const btVector3& center, btScalar radius) {
    gathered.shapes.clear();
    const btVector3 reach(radius, radius, radius);
    grid.Query(center - reach, center + reach, gathered.shapes);
    gathered.center = center;
    gathered.radius = radius;
    gathered.layout = layout;
  }

  // Bullet's own contact test of the query sphere (placed already) against one object.
  bool PairTouches(btCollisionObject& o);

  void Watch(ColliderEntry& e) {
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

  void Unwatch(ColliderEntry& e) {
    if (e.watchSlot < 0) return;
    ColliderEntry** link = &watchSlots[static_cast<size_t>(e.watchSlot)];
    while (*link && *link != &e) link = &(*link)->nextOnTransform;
    if (*link) *link = e.nextOnTransform;
    if (!watchSlots[static_cast<size_t>(e.watchSlot)]) freeWatchSlots.push_back(e.watchSlot);
    changes.Unwatch(*e.transform);
    e.watchSlot = -1;
    e.nextOnTransform = nullptr;
  }

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    ColliderEntry* a = EntryOf(static_cast<btCollisionObject*>(p0->m_clientObject));
    ColliderEntry* b = EntryOf(static_cast<btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return false;
    if (!a->mover && !b->mover) return false;         // static-static: nothing to report
    if (a->body && a->body == b->body) return false;  // parts of one body
    if (!ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), PairKey(a->serial, b->serial)))
      return false;
    return true;
  }

  bool Ignored(uint64_t a, uint64_t b) const {
    return !ignored.empty() && std::binary_search(ignored.begin(), ignored.end(), PairKey(a, b));
  }

  // Velocity before the step (what the contact started with).
  static Vector3 VelocityOf(const ColliderEntry& e) {
    if (e.carrier) return e.preStepVelocity;
    if (e.controller) return static_cast<CharacterController*>(e.collider)->velocity();
    return {};
  }

  // World placement of the shape: the collider's centre through the object's matrix.
  static btTransform PlacementOf(const ColliderEntry& e, const Collider& c) {
    const Transform& t = *e.transform;
    Vector3 p = e.desc.kind == ColliderShape::Kind::Mesh ? t.position() : t.TransformPoint(c.center);
    Quaternion q = e.controller ? Quaternion::identity() : t.rotation();
    return btTransform(ToBt(q), ToBt(p));
  }

  bool BuildShape(ColliderEntry& e) {
    const ColliderShape& d = e.desc;
    const Vector3& s = e.scale;
    switch (d.kind) {
      case ColliderShape::Kind::Box: {
        btVector3 half(std::fabs(d.size.x * s.x) * 0.5, std::fabs(d.size.y * s.y) * 0.5,
                       std::fabs(d.size.z * s.z) * 0.5);
        half.setMax(btVector3(1e-4, 1e-4, 1e-4));
        auto box = std::make_unique<btBoxShape>(half);
        box->setMargin(std::min<btScalar>(0.04, std::min({half.x(), half.y(), half.z()}) * 0.5));
        e.shape = std::move(box);
        return true;
      }
      case ColliderShape::Kind::Sphere: {
        float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
        e.shape = std::make_unique<btSphereShape>(std::max(1e-4f, std::fabs(d.radius) * scale));
        return true;
      }
      case ColliderShape::Kind::Capsule: {
        int axis = d.direction < 0 || d.direction > 2 ? 1 : d.direction;
        float along = std::fabs(s[axis]);
        float across = axis == 0 ? MaxAbs(s.y, s.z) : (axis == 1 ? MaxAbs(s.x, s.z) : MaxAbs(s.x, s.y));
        float r = std::max(1e-4f, std::fabs(d.radius) * across);
        float h = std::max(0.0f, std::fabs(d.height) * along - 2 * r);
        if (axis == 0)
          e.shape = std::make_unique<btCapsuleShapeX>(r, h);
        else if (axis == 1)
          e.shape = std::make_unique<btCapsuleShape>(r, h);
        else
          e.shape = std::make_unique<btCapsuleShapeZ>(r, h);
        return true;
      }
      case ColliderShape::Kind::Mesh: {
        const auto& mc = *static_cast<const MeshCollider*>(d.mesh);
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
        e.meshIndices = mc.triangles;
        e.meshArray = std::make_unique<btTriangleIndexVertexArray>(
            static_cast<int>(e.meshIndices.size() / 3), e.meshIndices.data(), 3 * static_cast<int>(sizeof(int)), nv,
            e.meshVertices.data(), 3 * static_cast<int>(sizeof(btScalar)));
        e.shape = std::make_unique<btBvhTriangleMeshShape>(e.meshArray.get(), true);
        return true;
      }
    }
    return false;
  }

  void Add(Collider& c) {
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
    e.carrier = e.body && &e.body->gameObject() == e.object && !e.trigger && e.desc.kind != ColliderShape::Kind::Mesh &&
                e.body->bodyIndex_ < 0;
    const int index = static_cast<int>(entries.size());
    if (e.carrier) {
      Rigidbody& rb = *e.body;
      e.dynamic = !rb.isKinematic;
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
      e.worldCenterOffset = Vector3::Scale(c.center, e.scale);
      body->setUserPointer(&e);
      world.addRigidBody(body.get());
      ++layout;
      e.object3d = std::move(body);
      rb.bodyIndex_ = index;
      ApplyBodySettings(e);
      auto* b = static_cast<btRigidBody*>(e.object3d.get());
      b->setLinearVelocity(ToBt(rb.pendingVelocity_));
      b->setAngularVelocity(ToBt(rb.pendingAngular_));
    } else {
      auto obj = std::make_unique<btCollisionObject>();
      obj->setCollisionShape(e.shape.get());
      obj->setWorldTransform(placement);
      int flags = e.mover ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
      if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
      obj->setCollisionFlags(flags);
      if (e.mover) obj->setActivationState(DISABLE_DEACTIVATION);
      obj->setUserPointer(&e);
      obj->setUserIndex3(0);
      world.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      ++layout;
      e.object3d = std::move(obj);
    }
    e.object3d->setUserIndex2(QueryBits(e));
    // The box the step would give it (padded by the contact threshold), so the grid's copy is
    // Bullet's from the start.
    world.updateSingleAabb(e.object3d.get());
    e.gridSlot = grid.Insert(*e.object3d, e.collider, e.serial);
    c.worldIndex_ = index;
    entries.push_back(std::move(owned));
    Watch(e);
    fresh.push_back(&c);
  }

  void ApplyBodySettings(ColliderEntry& e) {
    Rigidbody& rb = *e.body;
    auto* b = static_cast<btRigidBody*>(e.object3d.get());
    if (!e.dynamic) return;
    // Drag is a per-second damping rate; Bullet's damping is the fraction lost per second.
    b->setDamping(1.0 - std::exp(-std::max(0.0f, rb.drag)), 1.0 - std::exp(-std::max(0.0f, rb.angularDrag)));
    b->setFlags(b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b->setGravity(rb.useGravity ? world.getGravity() : btVector3(0, 0, 0));
    b->setAngularFactor(rb.freezeRotation ? 0.0 : 1.0);
    if (rb.collisionDetectionMode != CollisionDetectionMode::Discrete) {
      btVector3 mn, mx;
      e.shape->getAabb(btTransform::getIdentity(), mn, mx);
      btVector3 extent = mx - mn;
      btScalar inner = std::min({extent.x(), extent.y(), extent.z()}) * 0.5;
      b->setCcdMotionThreshold(inner * 0.5);
      b->setCcdSweptSphereRadius(inner * 0.9);
    } else {
      b->setCcdMotionThreshold(0);
    }
  }

  void PurgePairs(uint64_t serial) {
    std::erase_if(pairs, [&](const Pair& p) { return p.key.first == serial || p.key.second == serial; });
  }

  void Remove(Collider& c) {
    const int index = c.worldIndex_;
    if (index < 0 || index >= static_cast<int>(entries.size())) return;
    ColliderEntry& e = *entries[static_cast<size_t>(index)];
    // Leaving the world is silent: no exit for a trigger it was inside.
    PurgePairs(e.serial);
    bool wasCarrier = e.carrier;
    Rigidbody* body = e.body;
    if (e.carrier) {
      auto* b = static_cast<btRigidBody*>(e.object3d.get());
      e.body->pendingVelocity_ = FromBt(b->getLinearVelocity());
      e.body->pendingAngular_ = FromBt(b->getAngularVelocity());
      e.body->bodyIndex_ = -1;
    }
    grid.Erase(e.gridSlot);
    e.gridSlot = -1;
    world.removeCollisionObject(e.object3d.get());
    ++layout;
    Unwatch(e);
    c.worldIndex_ = -1;
    if (!fresh.empty()) std::erase(fresh, &c);
    if (index != static_cast<int>(entries.size()) - 1) {
      std::swap(entries[static_cast<size_t>(index)], entries.back());
      ColliderEntry& moved = *entries[static_cast<size_t>(index)];
      moved.collider->worldIndex_ = index;
      if (moved.carrier) moved.body->bodyIndex_ = index;
    }
    entries.pop_back();
    // Another collider of the object may carry the body now.
    if (wasCarrier && body && body->attached() && !body->destroyRequested()) {
      std::vector<Collider*> others;
      body->gameObject().GetComponents<Collider>(others);
      for (Collider* o : others)
        if (o != &c && o->worldIndex_ >= 0) {
          Remove(*o);
          Add(*o);
        }
    }
  }

  void UpdatePlacement(ColliderEntry& e) {
    Collider& c = *e.collider;
    Vector3 scale = e.transform->lossyScale();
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
      b->setInterpolationWorldTransform(placement);
      if (e.dynamic) b->activate(true);
    }
    world.updateSingleAabb(o);
    grid.Update(e.gridSlot);
    ++layout;
  }

  void ProcessRebuilds() {
    for (size_t i = 0; i < rebuild.size(); ++i) {
      Collider* c = rebuild[i];
      if (c->worldIndex_ < 0) continue;
      Remove(*c);
      Add(*c);
    }
    rebuild.clear();
  }

  // Only the entries whose transforms changed since the last sync are visited.
  void SyncTransforms() {
    SyncFresh();
    if (changes.empty()) return;
    changes.Take([&](int slot) {
      for (ColliderEntry* e = watchSlots[static_cast<size_t>(slot)]; e; e = e->nextOnTransform)
        if (e->transform->changeCount() != e->transformVersion) UpdatePlacement(*e);
    });
    ProcessRebuilds();
  }

  bool FieldsChanged(const ColliderEntry& e) const {
    const Collider& c = *e.collider;
    bool kindChanged = e.carrier && e.dynamic == e.body->isKinematic;
    return c.isTrigger != e.trigger || kindChanged || !(c.shape() == e.desc);
  }

  // Field edits made since the last step (shape, trigger flag, body kind and settings).
  void SyncFields() {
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
    fresh.clear();
  }

  void SyncFresh() {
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
        fresh.push_back(c);
      }
    }
    freshCheck.clear();
  }

  void WriteBackBodies() {
    for (auto& ep : entries) {
      ColliderEntry& e = *ep;
      if (!e.dynamic) continue;
      auto* b = static_cast<btRigidBody*>(e.object3d.get());
      if (!b->isActive()) continue;
      const btTransform& t = b->getWorldTransform();
      Quaternion q = FromBt(t.getRotation());
      Vector3 p = FromBt(t.getOrigin()) - q * e.worldCenterOffset;
      if (e.body->freezeRotation)
        e.transform->SetPosition(p);
      else
        e.transform->SetPositionAndRotation(p, q);
      e.transformVersion = e.transform->changeCount();
    }
  }

  void CollectPairs() {
    nextPairs.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      const int points = m->getNumContacts();
      if (points == 0) continue;
      ColliderEntry* a = EntryOf(m->getBody0());
      ColliderEntry* b = EntryOf(m->getBody1());
      if (!a || !b) continue;
      bool trigger = a->trigger || b->trigger;
      if (trigger ? (!a->mover && !b->mover) : (!a->dynamic && !b->dynamic)) continue;
      auto key = PairKey(a->serial, b->serial);
      Pair probe{key, a, b, trigger, {}, {}, 0};
      bool was = std::binary_search(pairs.begin(), pairs.end(), probe);
      int best = -1;
      for (int k = 0; k < points; ++k) {
        const btManifoldPoint& pt = m->getContactPoint(k);
        bool touching = was || pt.getDistance() <= (trigger ? 0.0 : 1e-3) || (!trigger && pt.getAppliedImpulse() > 0);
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
    nextPairs.erase(
        std::unique(nextPairs.begin(), nextPairs.end(), [](const Pair& x, const Pair& y) { return x.key == y.key; }),
        nextPairs.end());
    // New pairs enter; pairs gone since the last step exit (triggers only).
    size_t i = 0, j = 0;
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
        if (p.trigger) events.push_back(Event{EventKind::TriggerExit, p.a->collider, p.b->collider, {}, {}, {}, {}, 0});
      } else {
        ++i, ++j;
      }
    }
    pairs.swap(nextPairs);
  }

  static void SendTo(GameObject& go, const Event& ev, Collider& other, bool sideA) {
    if (!go.activeInHierarchy()) return;
    Engine& engine = Engine::current();
    Collision collision;
    if (ev.kind == EventKind::CollisionEnter) {
      collision.collider = &other;
      collision.gameObject = &other.gameObject();
      collision.transform = &other.transform();
      collision.rigidbody = other.attachedRigidbody();
      collision.point = ev.point;
      collision.normal = sideA ? ev.normalOnB : -ev.normalOnB;
      collision.relativeVelocity = sideA ? ev.velocityA - ev.velocityB : ev.velocityB - ev.velocityA;
      collision.impulse = ev.impulse;
    }
    auto& components = go.components();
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

  static void SendSide(Collider& self, Collider& other, const Event& ev, bool sideA) {
    GameObject& go = self.gameObject();
    SendTo(go, ev, other, sideA);
    // The body's object hears about its child colliders too.
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &go)
      SendTo(rb->gameObject(), ev, other, sideA);
  }

  void Deliver() {
    if (events.empty()) return;
    delivering.swap(events);
    for (const Event& ev : delivering) {
      Collider* a = ev.a.get();
      Collider* b = ev.b.get();
      // A collider switched off by an earlier message hears nothing more.
      if (!a || !b || a->worldIndex_ < 0 || b->worldIndex_ < 0) continue;
      SendSide(*a, *b, ev, true);
      if (a->worldIndex_ < 0 || b->worldIndex_ < 0) continue;
      SendSide(*b, *a, ev, false);
    }
    delivering.clear();
  }
};

// ---- service ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(ToBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() {
  if (g_cache.world == this) g_cache = {};
}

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
  m.world.stepSimulation(fixedSeconds, 0);
  ++m.layout;
  for (auto& e : m.entries)
    if (e->mover) m.grid.Update(e->gridSlot);  // the step moved bodies' boxes
  m.WriteBackBodies();
  m.CollectPairs();
  m.Deliver();
}

void PhysicsWorld::SyncTransforms() { impl_->SyncTransforms(); }

void PhysicsWorld::SetGravity(const Vector3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (auto& e : impl_->entries)
    if (e->dynamic) impl_->ApplyBodySettings(*e);
}

void PhysicsWorld::Add(Collider& collider) { impl_->Add(collider); }
void PhysicsWorld::Remove(Collider& collider) { impl_->Remove(collider); }

void PhysicsWorld::Forget(Collider& collider) {
  uint64_t s = collider.serial();
  std::erase_if(impl_->ignored, [&](const auto& p) { return p.first == s || p.second == s; });
}

void PhysicsWorld::RebuildAround(GameObject& object) {
  std::vector<Collider*> colliders;
  object.GetComponentsInChildren<Collider>(colliders, true);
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
  e.shape->getAabb(e.object3d->getWorldTransform(), mn, mx);
  min = FromBt(mn);
  max = FromBt(mx);
  return true;
}

// ---- ignore pairs ----------------------------------------------------------------------------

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
      m.world.getPairCache()->removeOverlappingPair(oa->getBroadphaseHandle(), ob->getBroadphaseHandle(),
                                                    &m.dispatcher);
      std::erase_if(m.pairs, [&](const Impl::Pair& p) { return p.key == key; });
    }
  } else {
    m.ignored.erase(it);
    if (a.worldIndex_ >= 0) {
      ColliderEntry& e = *m.entries[static_cast<size_t>(a.worldIndex_)];
      m.world.refreshBroadphaseProxy(e.object3d.get());  // a new proxy: file it again
      m.world.updateSingleAabb(e.object3d.get());
      m.grid.Erase(e.gridSlot);
      e.gridSlot = m.grid.Insert(*e.object3d, e.collider, e.serial);
      ++m.layout;
    }
  }
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const {
  return impl_->Ignored(a.serial(), b.serial());
}

// ---- queries ---------------------------------------------------------------------------------

namespace {

// Reads the copies of the layer and trigger flag that each backend object carries in its user
// index (kept in step with the components at every step, and for newly added colliders before
// every query), not the components: a ray passes many candidates and each pointer chase costs.

bool AcceptsBits(int bits, int layerMask, bool hitTriggers) {
  if (!(layerMask & (1 << (bits & 31)))) return false;
  if (!hitTriggers && (bits & kTriggerBit)) return false;
  return true;
}

bool Accepts(const btBroadphaseProxy* proxy, int layerMask, bool hitTriggers) {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (!o || !o->getUserPointer()) return false;
  return AcceptsBits(o->getUserIndex2(), layerMask, hitTriggers);
}

struct RayCallback : public btCollisionWorld::RayResultCallback {
  int layerMask;
  bool hitTriggers;
  btScalar length;
  btVector3 normal;
  const QueryShape* hitShape = nullptr;  // the grid's record of what was hit
  std::span<const Collider* const> ignore;
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!Accepts(proxy, layerMask, hitTriggers)) return false;
    if (ignore.empty()) return true;
    const Collider* c = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))->collider;
    return std::find(ignore.begin(), ignore.end(), c) == ignore.end();
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    if (r.m_hitFraction * length <= kStartInside) return m_closestHitFraction;  // the ray starts inside it
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return r.m_hitFraction;
  }
};

// One ray of a query, from `from` along the unit vector `dir` for `length` units, met with one
// candidate shape at a time: boxes, spheres and capsules exactly, other shapes (meshes) by
// Bullet's ray test of that one shape. The nearest hit so far stays in `result`.
struct RayAgainstShapes {
  btVector3 from, dir;
  btScalar length;
  btTransform fromPlacement, toPlacement;
  RayCallback& result;
  RayAgainstShapes(const btVector3& f, const btVector3& d, btScalar len, RayCallback& cb)
      : from(f),
        dir(d),
        length(len),
        fromPlacement(btQuaternion::getIdentity(), f),
        toPlacement(btQuaternion::getIdentity(), f + d * len),
        result(cb) {}
  void Test(const QueryShape& shape) {
    RayEntry entry;
    switch (RayEnters(shape, from, dir, kStartInside, length * result.m_closestHitFraction, entry)) {
      case Touch::Yes: {
        const btScalar fraction = entry.distance / length;
        if (!(fraction < result.m_closestHitFraction)) return;
        result.m_closestHitFraction = fraction;
        result.m_collisionObject = shape.object;
        result.hitShape = &shape;
        result.normal = entry.normal;
        return;
      }
      case Touch::No:
        return;
      case Touch::Unknown:
        btCollisionWorld::rayTestSingle(fromPlacement, toPlacement, shape.object, shape.object->getCollisionShape(),
                                        shape.object->getWorldTransform(), result);
        if (result.m_collisionObject == shape.object) result.hitShape = &shape;
        return;
    }
  }
};

// Walks Bullet's broadphase along a ray (as the world's own ray test does), testing each object
// it names that the query accepts.
struct BroadphaseRay : public btBroadphaseRayCallback {
  const QueryGrid& grid;
  RayAgainstShapes& ray;
  BroadphaseRay(const QueryGrid& g, RayAgainstShapes& r) : grid(g), ray(r) {
    const btVector3 d = ray.dir * ray.length;
    m_rayDirectionInverse.setValue(d.x() == 0 ? BT_LARGE_FLOAT : 1 / d.x(), d.y() == 0 ? BT_LARGE_FLOAT : 1 / d.y(),
                                   d.z() == 0 ? BT_LARGE_FLOAT : 1 / d.z());
    m_signs[0] = m_rayDirectionInverse.x() < 0;
    m_signs[1] = m_rayDirectionInverse.y() < 0;
    m_signs[2] = m_rayDirectionInverse.z() < 0;
    m_lambda_max = 1;
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (ray.result.m_closestHitFraction == 0) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!ray.result.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) return true;
    ray.Test(grid.shape(EntryOf(o)->gridSlot));
    return true;
  }
};

struct OverlapCallback : public btCollisionWorld::ContactResultCallback {
  const btCollisionObject* self;
  int layerMask;
  bool hitTriggers;
  int stamp;
  std::vector<std::pair<uint64_t, Collider*>>* found;
  bool needsCollision(btBroadphaseProxy* proxy) const override { return Accepts(proxy, layerMask, hitTriggers); }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const btCollisionObject* other =
        w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
    // Each collider once (a shape may touch at several points); the stamp lives on the backend
    // object so no component is touched until the result is kept.
    if (cp.getDistance() > 1e-4 || other->getUserIndex3() == stamp) return 0;
    const_cast<btCollisionObject*>(other)->setUserIndex3(stamp);
    const ColliderEntry* e = EntryOf(other);
    found->emplace_back(e->serial, e->collider);
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Impl::PairTouches(btCollisionObject& o) {
  OverlapCallback cb;
  cb.self = &queryObject;
  cb.layerMask = ~0;
  cb.hitTriggers = true;
  if (++queryStamp == 0 || queryStamp > 0x7fffffff) queryStamp = 1;
  cb.stamp = static_cast<int>(queryStamp);
  const size_t before = overlapFound.size();
  cb.found = &overlapFound;
  world.contactPairTest(&queryObject, &o, cb);
  // The pair test reports into the list itself; keep the answer, not the entry.
  const bool touched = overlapFound.size() > before;
  overlapFound.resize(before);
  return touched;
}

namespace {

bool HitsTriggers(QueryTriggerInteraction triggers, bool queriesHitTriggers) {
  return triggers == QueryTriggerInteraction::Collide ||
         (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers);
}

btScalar RayLength(float maxDistance) {
  return std::isfinite(maxDistance) ? std::min<btScalar>(maxDistance, kMaxRay) : kMaxRay;
}

void FillHit(const RayCallback& cb, const Vector3& origin, const Vector3& dir, btScalar distance, RaycastHit& hit) {
  hit.collider = cb.hitShape->collider;
  hit.distance = static_cast<float>(cb.m_closestHitFraction * distance);
  hit.point = origin + dir * hit.distance;
  hit.normal = FromBt(btVector3(cb.normal).safeNormalize());
}

// A ray that starts this deep inside a box, sphere or capsule never hits it (rays do not hit
// what they start in), so a fan of rays leaves that shape out from the start.
constexpr btScalar kDeepInside = 1e-3;
// Fans reaching further than this go through the whole world ray by ray.
constexpr btScalar kFanReach = 1000;

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           int layerMask, QueryTriggerInteraction triggers, std::span<const Collider* const> ignore) {
  Impl& m = *impl_;
  m.SyncTransforms();
  float len = direction.magnitude();
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  Vector3 dir = direction / len;
  btScalar distance = RayLength(maxDistance);
  btVector3 from = ToBt(origin);
  btVector3 to = from + ToBt(dir) * distance;
  RayCallback cb;
  cb.layerMask = layerMask;
  cb.hitTriggers = HitsTriggers(triggers, queriesHitTriggers);
  cb.length = distance;
  cb.ignore = ignore;
  RayAgainstShapes ray(from, ToBt(dir), distance, cb);
  BroadphaseRay walk(m.grid, ray);
  m.broadphase.rayTest(from, to, walk);
  if (!cb.m_collisionObject) return false;
  FillHit(cb, origin, dir, distance, hit);
  return true;
}

int PhysicsWorld::RaycastFan(const Vector3& origin, std::span<const Vector3> directions, std::span<RaycastHit> hits,
                             float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  for (size_t i = 0; i < directions.size(); ++i) hits[i] = RaycastHit{};
  if (directions.empty() || !(maxDistance > 0)) return 0;
  const btScalar distance = RayLength(maxDistance);
  int count = 0;
  if (distance > kFanReach) {
    for (size_t i = 0; i < directions.size(); ++i)
      count += Raycast(origin, directions[i], hits[i], maxDistance, layerMask, triggers);
    return count;
  }
  m.SyncTransforms();
  const bool hitTriggers = HitsTriggers(triggers, queriesHitTriggers);
  const btVector3 from = ToBt(origin);
  // Every collider a ray of this length can reach has its broadphase box inside the box around
  // the origin; those the origin is deep inside are left out (no ray hits them).
  m.fan.clear();
  // Usually right after the sensor's sphere query from the same centre: its candidates serve.
  const Impl::Gathered& g = m.gathered;
  if (!(g.layout == m.layout && g.radius >= distance && g.center == from)) m.Gather(from, distance);
  const btVector3 reach(distance, distance, distance);
  const btVector3 lo = from - reach, hi = from + reach;
  for (const QueryShape* shape : m.gathered.shapes) {
    if (!TestAabbAgainstAabb2(shape->min, shape->max, lo, hi)) continue;
    if (!AcceptsBits(shape->bits, layerMask, hitTriggers)) continue;
    btScalar inside;
    if (PointDistance(*shape, from, inside) && inside < -kDeepInside) continue;
    m.fan.push_back({shape, {shape->min, shape->max}});
  }

  for (size_t i = 0; i < directions.size(); ++i) {
    const float len = directions[i].magnitude();
    if (!(len > 1e-12f)) continue;
    const Vector3 dir = directions[i] / len;
    RayCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.length = distance;
    RayAgainstShapes ray(from, ToBt(dir), distance, cb);
    const btVector3 span = ray.dir * distance;
    const btVector3 inverse(span.x() == 0 ? BT_LARGE_FLOAT : 1 / span.x(), span.y() == 0 ? BT_LARGE_FLOAT : 1 / span.y(),
                            span.z() == 0 ? BT_LARGE_FLOAT : 1 / span.z());
    const unsigned signs[3] = {inverse.x() < 0, inverse.y() < 0, inverse.z() < 0};
    // Every candidate whose box the ray crosses before the nearest hit so far, as the world's
    // ray test does.
    for (const Impl::FanCandidate& c : m.fan) {
      if (cb.m_closestHitFraction == 0) break;
      btScalar enter = 0;
      if (!btRayAabb2(from, inverse, signs, c.bounds, enter, 0, cb.m_closestHitFraction)) continue;
      ray.Test(*c.shape);
    }
    if (!cb.m_collisionObject) continue;
    FillHit(cb, origin, dir, distance, hits[i]);
    ++count;
  }
  return count;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                                QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  results.clear();
  if (!(radius >= 0)) return 0;
  m.SyncTransforms();
  const btScalar r = std::max(radius, 1e-4f);
  const btVector3 c = ToBt(center);
  const bool hitTriggers = HitsTriggers(triggers, queriesHitTriggers);
  m.overlapFound.clear();
  // The broadphase names the colliders whose boxes reach the sphere's box (kept for a fan of
  // rays from the same centre); primitives are then decided exactly, other shapes (meshes) by
  // Bullet's test of that one pair.
  m.Gather(c, r);
  bool queryPlaced = false;
  for (const QueryShape* shape : m.gathered.shapes) {
    if (!AcceptsBits(shape->bits, layerMask, hitTriggers)) continue;
    Touch t = SphereTouches(*shape, c, r);
    if (t == Touch::Unknown) {
      if (!queryPlaced) {
        m.querySphere.setUnscaledRadius(r);
        m.queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
        queryPlaced = true;
      }
      t = m.PairTouches(*shape->object) ? Touch::Yes : Touch::No;
    }
    if (t == Touch::Yes) {
      m.overlapFound.emplace_back(shape->serial, shape->collider);
    }
  }
  // Creation order, so callers see the same order every time.
  std::sort(m.overlapFound.begin(), m.overlapFound.end(),
            [](const auto& x, const auto& y) { return x.first < y.first; });
  for (auto& f : m.overlapFound) results.push_back(f.second);
  return static_cast<int>(results.size());
}

// ---- bodies ----------------------------------------------------------------------------------

namespace {
btRigidBody* BodyOf(const PhysicsWorld::Impl& m, const Rigidbody& rb) {
  if (rb.bodyIndex_ < 0 || rb.bodyIndex_ >= static_cast<int>(m.entries.size())) return nullptr;
  return static_cast<btRigidBody*>(m.entries[static_cast<size_t>(rb.bodyIndex_)]->object3d.get());
}
}  // namespace

bool PhysicsWorld::HasBody(const Rigidbody& rb) const { return BodyOf(*impl_, rb) != nullptr; }

Vector3 PhysicsWorld::BodyVelocity(const Rigidbody& rb) const {
  btRigidBody* b = BodyOf(*impl_, rb);
  return b ? FromBt(b->getLinearVelocity()) : rb.pendingVelocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& rb, const Vector3& v) {
  rb.pendingVelocity_ = v;
  if (btRigidBody* b = BodyOf(*impl_, rb)) {
    b->setLinearVelocity(ToBt(v));
    b->activate(true);
  }
}

Vector3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& rb) const {
  btRigidBody* b = BodyOf(*impl_, rb);
  return b ? FromBt(b->getAngularVelocity()) : rb.pendingAngular_;
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& rb, const Vector3& v) {
  rb.pendingAngular_ = v;
  if (btRigidBody* b = BodyOf(*impl_, rb)) {
    b->setAngularVelocity(ToBt(v));
    b->activate(true);
  }
}

void PhysicsWorld::AddBodyForce(Rigidbody& rb, const Vector3& force, ForceMode mode) {
  btRigidBody* b = BodyOf(*impl_, rb);
  if (!b || rb.isKinematic) return;
  btVector3 f = ToBt(force);
  b->activate(true);
  switch (mode) {
    case ForceMode::Force:
      b->applyCentralForce(f);
      break;
    case ForceMode::Acceleration:
      b->applyCentralForce(f * (1.0 / b->getInvMass()));
      break;
    case ForceMode::Impulse:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VelocityChange:
      b->setLinearVelocity(b->getLinearVelocity() + f);
      break;
  }
}

void PhysicsWorld::MoveBody(Rigidbody& rb, const Vector3& position) {
  // The transform leads; the next sync carries the body there.
  if (rb.attached()) rb.transform().SetPosition(position);
}

bool PhysicsWorld::BodySleeping(const Rigidbody& rb) const {
  btRigidBody* b = BodyOf(*impl_, rb);
  return b && !b->isActive();
}

void PhysicsWorld::WakeBody(Rigidbody& rb) {
  if (btRigidBody* b = BodyOf(*impl_, rb)) b->activate(true);
}

// ---- character controller --------------------------------------------------------------------

namespace {

struct SweepCallback : public btCollisionWorld::ClosestConvexResultCallback {
  const PhysicsWorld::Impl* impl;
  const ColliderEntry* self;
  SweepCallback(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    ColliderEntry* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
    if (!e || e == self || e->trigger) return false;
    // Its own parts (children of the character) do not block it.
    if (e->transform->IsChildOf(*self->transform)) return false;
    return !impl->Ignored(e->serial, self->serial);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    return ClosestConvexResultCallback::addSingleResult(r, normalInWorldSpace);
  }
};

}  // namespace

int PhysicsWorld::MoveController(CharacterController& cc, const Vector3& motion, bool& grounded) {
  Impl& m = *impl_;
  if (cc.worldIndex_ < 0) {
    // Not in the world (disabled or inactive): it moves freely, like an object without collider.
    cc.transform().SetPosition(cc.transform().position() + motion);
    grounded = false;
    return 0;
  }
  m.SyncTransforms();
  ++m.layout;  // the capsule moves below
  ColliderEntry& e = *m.entries[static_cast<size_t>(cc.worldIndex_)];
  auto* capsule = static_cast<btConvexShape*>(e.shape.get());
  btCollisionObject* self = e.object3d.get();
  const btVector3 start = self->getWorldTransform().getOrigin();
  btVector3 pos = start;
  int flags = 0;
  e.touchedNow.clear();
  const btScalar cosSlope = std::cos(std::clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad);

  auto sweep = [&](const btVector3& from, const btVector3& to, btVector3& normal, btScalar& fraction,
                   ColliderEntry*& hitEntry) -> bool {
    if ((to - from).length2() < 1e-14) return false;
    SweepCallback cb(from, to);
    cb.impl = &m;
    cb.self = &e;
    btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    m.world.convexSweepTest(capsule, a, b, cb, 0.0);
    if (!cb.hasHit()) return false;
    normal = cb.m_hitNormalWorld.safeNormalize();
    fraction = cb.m_closestHitFraction;
    hitEntry = EntryOf(cb.m_hitCollisionObject);
    return true;
  };
  auto touch = [&](ColliderEntry* hitEntry) {
    if (hitEntry && std::find(e.touchedNow.begin(), e.touchedNow.end(), hitEntry->serial) == e.touchedNow.end())
      e.touchedNow.push_back(hitEntry->serial);
  };
  // Moves along `delta`, sliding along what it meets; returns the distance covered.
  auto slide = [&](btVector3 delta, bool recordFlags, bool keepHorizontal) {
    for (int iter = 0; iter < 4 && delta.length2() > 1e-12; ++iter) {
      btVector3 normal;
      btScalar fraction;
      ColliderEntry* hitEntry = nullptr;
      btScalar len = delta.length();
      btVector3 dir = delta / len;
      if (!sweep(pos, pos + delta, normal, fraction, hitEntry)) {
        pos += delta;
        return;
      }
      btScalar travel = std::max<btScalar>(0, fraction * len - kSkin);
      pos += dir * travel;
      touch(hitEntry);
      if (recordFlags) {
        if (normal.y() > cosSlope)
          flags |= CollidedBelow;
        else if (normal.y() < -0.7)
          flags |= CollidedAbove;
        else
          flags |= CollidedSides;
      }
      btVector3 rest = dir * (len - travel);
      delta = rest - normal * rest.dot(normal);
      if (keepHorizontal) {
        delta.setY(0);
      }
    }
  };

  // Push out of anything that moved into the capsule since the last move.
  {
    struct Depenetrate : public btCollisionWorld::ContactResultCallback {
      const PhysicsWorld::Impl* impl;
      const ColliderEntry* self;
      btVector3 push{0, 0, 0};
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        ColliderEntry* o = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return o && o != self && !o->trigger && !o->transform->IsChildOf(*self->transform) &&
               !impl->Ignored(o->serial, self->serial);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper*, int, int) override {
        if (cp.getDistance() >= 0) return 0;
        btVector3 n = w0->getCollisionObject() == self->object3d.get() ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        btVector3 want = n * -cp.getDistance();
        for (int k = 0; k < 3; ++k)
          if (std::fabs(want[k]) > std::fabs(push[k])) push[k] = want[k];
        return 0;
      }
    } dep;
    dep.impl = &m;
    dep.self = &e;
    for (int iter = 0; iter < 2; ++iter) {
      dep.push.setZero();
      m.world.contactTest(self, dep);
      if (dep.push.length2() < 1e-10) break;
      pos += dep.push;
      self->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
    }
  }

  btVector3 move = ToBt(motion);
  btVector3 horizontal(move.x(), 0, move.z());
  btScalar vertical = move.y();
  btScalar step = horizontal.length2() > 1e-12 ? std::max(0.0f, cc.stepOffset) : 0;
  if (vertical > 0) slide(btVector3(0, vertical, 0), true, false);
  // Up by the step height, across, then down again onto whatever is below.
  btVector3 base = pos;
  if (step > 0) {
    btVector3 normal;
    btScalar fraction;
    ColliderEntry* hitEntry = nullptr;
    if (sweep(pos, pos + btVector3(0, step, 0), normal, fraction, hitEntry))
      step = std::max<btScalar>(0, fraction * step - kSkin);
    pos.setY(pos.y() + step);
  }
  slide(horizontal, true, true);
  btScalar down = step + (vertical < 0 ? -vertical : 0);
  bool landed = false;
  {
    btVector3 normal;
    btScalar fraction;
    ColliderEntry* hitEntry = nullptr;
    // A little further than the move, so standing on the ground (a skin's width above it) counts.
    const btScalar probe = down + 2 * kSkin;
    if (sweep(pos, pos - btVector3(0, probe, 0), normal, fraction, hitEntry)) {
      btScalar travel = std::max<btScalar>(0, fraction * probe - kSkin);
      if (step > 0 && normal.y() <= cosSlope && pos.y() - travel > base.y() + 1e-4) {
        // Stepped onto something too steep: take the move again without the step.
        pos = base;
        flags &= ~CollidedBelow;
        slide(horizontal, true, true);
        if (vertical < 0) slide(btVector3(0, vertical, 0), true, false);
        landed = (flags & CollidedBelow) != 0;
      } else {
        pos.setY(pos.y() - travel);
        touch(hitEntry);
        if (normal.y() > cosSlope) flags |= CollidedBelow;
        landed = normal.y() > cosSlope;
      }
    } else {
      pos.setY(pos.y() - down);
    }
  }
  grounded = landed || (flags & CollidedBelow) != 0;

  // Place the capsule and the object.
  self->setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
  m.world.updateSingleAabb(self);
  m.grid.Update(e.gridSlot);
  Transform& t = cc.transform();
  t.SetPosition(t.position() + FromBt(pos - start));
  e.transformVersion = t.changeCount();

  // First touches report a contact to both sides after the next step.
  for (uint64_t s : e.touchedNow) {
    if (std::find(e.touched.begin(), e.touched.end(), s) != e.touched.end()) continue;
    for (auto& other : m.entries)
      if (other->serial == s) {
        m.events.push_back(Impl::Event{Impl::EventKind::CollisionEnter,
                                       &cc,
                                       other->collider,
                                       FromBt(pos),
                                       {},
                                       cc.velocity(),
                                       Impl::VelocityOf(*other),
                                       0});
        break;
      }
  }
  e.touched.swap(e.touchedNow);
  return flags;
}

}  // namespace host
