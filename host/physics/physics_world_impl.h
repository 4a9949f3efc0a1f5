#pragma once
// Internal to host/physics (included by its .cpp files only): the state behind PhysicsWorld.
// Its work is defined by job: colliders entering and leaving the backend world
// (physics_colliders.cpp), keeping them in step with their transforms and fields
// (physics_sync.cpp), contacts and trigger messages (physics_contacts.cpp), queries
// (physics_queries.cpp), bodies (physics_bodies.cpp) and the character mover
// (character_mover.cpp).
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "host/core/transform_change_list.h"
#include "host/physics/bullet_world.h"
#include "host/physics/query_grid.h"
#include "host/physics/shape_distance.h"
#include "host/physics/shape_ray.h"

namespace host {

// The layer and trigger flag as the queries read them, in each backend object's user index.
constexpr int kTriggerBit = 1 << 8;
inline int QueryBits(const ColliderEntry& e) { return (e.layer & 31) | (e.trigger ? kTriggerBit : 0); }

struct PhysicsWorld::Impl : public btOverlapFilterCallback {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<ColliderEntry>> entries;
  // The broadphase boxes again, in a grid the queries read (kept in step by the sync).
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
  // A sphere query's finds with their creation serials, in creation order.
  std::vector<std::pair<uint64_t, const QueryShape*>> overlapFound;
  // Colliders a fan of rays may meet, and the fan's directions (unit vectors).
  std::vector<RayCandidate> fan;
  std::vector<btVector3> fanDirections;
  btSphereShape querySphere{1.0};
  btCollisionObject queryObject;

  Impl();
  ~Impl() override;

  // Colliders entering and leaving the backend world.
  void Add(Collider& c);
  void Remove(Collider& c);
  bool BuildShape(ColliderEntry& e);
  bool BuildMeshShape(ColliderEntry& e);
  void AddBody(ColliderEntry& e, const btTransform& placement, int index);
  void AddObject(ColliderEntry& e, const btTransform& placement);
  void ApplyBodySettings(ColliderEntry& e);
  // World placement of the shape: the collider's centre through the object's matrix.
  static btTransform PlacementOf(const ColliderEntry& e, const Collider& c);

  // Keeping them in step with their transforms and fields.
  void Watch(ColliderEntry& e);
  void Unwatch(ColliderEntry& e);
  void UpdatePlacement(ColliderEntry& e);
  void ProcessRebuilds();
  void SyncTransforms();
  bool FieldsChanged(const ColliderEntry& e) const;
  void SyncFields();
  void SyncFresh();
  void WriteBackBodies();

  // Contacts and messages.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
  bool Ignored(uint64_t a, uint64_t b) const;
  void PurgePairs(uint64_t serial);
  // Velocity before the step (what the contact started with).
  static Vector3 VelocityOf(const ColliderEntry& e);
  void CollectPairs();
  void Deliver();

  // Queries.
  // Every object whose broadphase box reaches the box of the sphere (center, radius).
  void Gather(const btVector3& center, btScalar radius);
  // Bullet's own contact test of the query sphere (placed already) against one object.
  bool PairTouches(btCollisionObject& o);
  // Whether one shape passing the layer and trigger filters touches the sphere (c, r): primitives
  // decided exactly, other shapes by PairTouches, the query sphere placed the first time one of
  // those comes up in a query (`queryPlaced`, false at its start).
  bool SphereTouchesShape(const QueryShape& shape, const btVector3& c, btScalar r, int layerMask, bool hitTriggers,
                          bool& queryPlaced);
  // The colliders touching the sphere into overlapFound.
  void Overlap(const Vector3& center, float radius, int layerMask, bool hitTriggers);
};

}  // namespace host
