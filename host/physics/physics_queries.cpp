// Queries: rays, fans of rays from one origin and sphere overlaps, read from the query grid
// (and Bullet's broadphase for single rays) with exact tests of primitive shapes.
#include <algorithm>
#include <cmath>

#include "host/physics/physics_world_impl.h"
#include "host/physics/shape_ray.h"

namespace host {

namespace {

constexpr btScalar kMaxRay = 1.0e5;      // "infinite" rays end here
constexpr float kStartInside = 1.0e-5f;  // hits this close to a ray's origin mean it starts inside

}  // namespace

// Every object whose broadphase box reaches the box of the sphere (center, radius).
void PhysicsWorld::Impl::Gather(const btVector3& center, btScalar radius) {
  gathered.shapes.clear();
  const btVector3 reach(radius, radius, radius);
  grid.Query(center - reach, center + reach, gathered.shapes);
  gathered.center = center;
  gathered.radius = radius;
  gathered.layout = layout;
}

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

// Whether Bullet's contact test of the query sphere finds a point of the one object it is given
// close enough to count (the engine's rule for touching).
struct PairCallback : public btCollisionWorld::ContactResultCallback {
  bool touched = false;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                           const btCollisionObjectWrapper*, int, int) override {
    if (cp.getDistance() <= 1e-4) touched = true;
    return 0;
  }
};

}  // namespace

bool PhysicsWorld::Impl::PairTouches(btCollisionObject& o) {
  PairCallback cb;
  world.contactPairTest(&queryObject, &o, cb);
  return cb.touched;
}

bool PhysicsWorld::Impl::SphereTouchesShape(const QueryShape& shape, const btVector3& c, btScalar r, int layerMask,
                                            bool hitTriggers, bool& queryPlaced) {
  if (!AcceptsBits(shape.bits, layerMask, hitTriggers)) return false;
  const Touch t = SphereTouches(shape, c, r);
  if (t != Touch::Unknown) return t == Touch::Yes;
  if (!queryPlaced) {
    querySphere.setUnscaledRadius(r);
    queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), c));
    queryPlaced = true;
  }
  return PairTouches(*shape.object);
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
  // The rays' unit directions (zero for a ray with none), and the cone that holds them.
  m.fanDirections.clear();
  for (const Vector3& d : directions) {
    const float len = d.magnitude();
    m.fanDirections.push_back(len > 1e-12f ? ToBt(d / len) : btVector3(0, 0, 0));
  }
  DirectionCone cone;
  cone.Fit(m.fanDirections);
  // Every collider a ray of this length can reach has its broadphase box inside the box around
  // the origin; those the origin is deep inside are left out (no ray hits them), and so are
  // those wholly outside the cone of the rays.
  m.fan.clear();
  // Usually right after the sensor's sphere query from the same centre: its candidates serve.
  const Impl::Gathered& g = m.gathered;
  if (!(g.layout == m.layout && g.radius >= distance && g.center == from)) m.Gather(from, distance);
  const btVector3 reach(distance, distance, distance);
  const btVector3 lo = from - reach, hi = from + reach;
  for (const QueryShape* shape : m.gathered.shapes) {
    if (!TestAabbAgainstAabb2(shape->min, shape->max, lo, hi)) continue;
    if (!AcceptsBits(shape->bits, layerMask, hitTriggers)) continue;
    const RayCandidate candidate(*shape, from);
    if (!cone.MayHold(candidate.center, candidate.radius)) continue;
    btScalar inside;
    if (PointDistance(*shape, from, inside) && inside < -kDeepInside) continue;
    m.fan.push_back(candidate);
  }

  for (size_t i = 0; i < directions.size(); ++i) {
    const btVector3& dir = m.fanDirections[i];
    if (dir.isZero()) continue;
    RayCallback cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    cb.length = distance;
    RayAgainstShapes ray(from, dir, distance, cb);
    const btVector3 span = ray.dir * distance;
    const btVector3 inverse(span.x() == 0 ? BT_LARGE_FLOAT : 1 / span.x(),
                            span.y() == 0 ? BT_LARGE_FLOAT : 1 / span.y(),
                            span.z() == 0 ? BT_LARGE_FLOAT : 1 / span.z());
    const unsigned signs[3] = {inverse.x() < 0, inverse.y() < 0, inverse.z() < 0};
    // Every candidate whose box the ray crosses before the nearest hit so far, as the world's
    // ray test does (the sphere around the box turns most away first).
    for (const RayCandidate& c : m.fan) {
      if (cb.m_closestHitFraction == 0) break;
      if (!c.MayMeet(dir, distance * cb.m_closestHitFraction)) continue;
      btScalar enter = 0;
      if (!btRayAabb2(from, inverse, signs, c.bounds, enter, 0, cb.m_closestHitFraction)) continue;
      ray.Test(*c.shape);
    }
    if (!cb.m_collisionObject) continue;
    FillHit(cb, origin, FromBt(dir), distance, hits[i]);
    ++count;
  }
  return count;
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results, int layerMask,
                                QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  results.clear();
  m.Overlap(center, radius, layerMask, HitsTriggers(triggers, queriesHitTriggers));
  for (const auto& f : m.overlapFound) results.push_back(f.second->collider);
  return static_cast<int>(results.size());
}

int PhysicsWorld::OverlapSphere(const Vector3& center, float radius, std::vector<Collider*>& results,
                                std::vector<Vector3>& positions, int layerMask, QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  results.clear();
  positions.clear();
  m.Overlap(center, radius, layerMask, HitsTriggers(triggers, queriesHitTriggers));
  for (const auto& f : m.overlapFound) {
    results.push_back(f.second->collider);
    positions.push_back(f.second->position);
  }
  return static_cast<int>(results.size());
}

bool PhysicsWorld::CheckSphere(const Vector3& center, float radius, int layerMask, QueryTriggerInteraction triggers) {
  Impl& m = *impl_;
  if (!(radius >= 0)) return false;
  m.SyncTransforms();
  const btScalar r = std::max(radius, 1e-4f);
  const btVector3 c = ToBt(center);
  const bool hitTriggers = HitsTriggers(triggers, queriesHitTriggers);
  const btVector3 reach(r, r, r);
  bool queryPlaced = false;
  // The overlap's own tests, stopping at the first collider that touches.
  return m.grid.Walk(c - reach, c + reach, [&](const QueryShape& shape) {
    return m.SphereTouchesShape(shape, c, r, layerMask, hitTriggers, queryPlaced);
  });
}

void PhysicsWorld::Impl::Overlap(const Vector3& center, float radius, int layerMask, bool hitTriggers) {
  overlapFound.clear();
  if (!(radius >= 0)) return;
  SyncTransforms();
  const btScalar r = std::max(radius, 1e-4f);
  const btVector3 c = ToBt(center);
  // The broadphase names the colliders whose boxes reach the sphere's box (kept for a fan of
  // rays from the same centre); primitives are then decided exactly, other shapes (meshes) by
  // Bullet's test of that one pair.
  Gather(c, r);
  bool queryPlaced = false;
  for (const QueryShape* shape : gathered.shapes)
    if (SphereTouchesShape(*shape, c, r, layerMask, hitTriggers, queryPlaced))
      overlapFound.emplace_back(shape->serial, shape);
  // Creation order, so callers see the same order every time.
  std::sort(overlapFound.begin(), overlapFound.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
}

}  // namespace host
