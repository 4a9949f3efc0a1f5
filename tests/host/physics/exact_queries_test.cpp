// Sphere overlaps and rays decided exactly against Bullet's own contact and ray tests, fans of
// rays against single rays, rays that pass their caster's colliders, and syncs that touch only
// what moved.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <random>

#include "physics_fixture.h"

namespace physics_test {
namespace {

using host::Physics;
using host::RaycastHit;
using host::Vector3;

class ExactQueriesTest : public PhysicsTest {
 protected:
  // What Bullet's contact test of a query sphere says touches it (distance at most 1e-4, the
  // engine's rule), in creation order.
  std::vector<host::Collider*> BulletTouching(const Vector3& center, float radius, bool triggers) {
    auto* w = static_cast<btCollisionWorld*>(physics().backendWorld());
    btSphereShape sphere(radius);
    btCollisionObject query;
    query.setCollisionShape(&sphere);
    query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(center.x, center.y, center.z)));
    struct Collect : btCollisionWorld::ContactResultCallback {
      const btCollisionObject* self;
      std::vector<const btCollisionObject*> found;
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                               const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObject* o =
            w0->getCollisionObject() == self ? w1->getCollisionObject() : w0->getCollisionObject();
        if (cp.getDistance() <= 1e-4 && std::find(found.begin(), found.end(), o) == found.end()) found.push_back(o);
        return 0;
      }
    } cb;
    cb.self = &query;
    w->contactTest(&query, cb);
    std::vector<host::Collider*> out;
    for (host::Collider* c : colliders)
      if (std::find(cb.found.begin(), cb.found.end(), physics().backendObject(*c)) != cb.found.end() &&
          (triggers || !c->isTrigger))
        out.push_back(c);
    return out;
  }
  // What Bullet's world ray test hits first (hits within 1e-5 of the origin are where the ray
  // starts inside a shape and pass, the engine's rule), with its distance.
  host::Collider* BulletRay(const Vector3& origin, const Vector3& dir, float length, bool triggers, float& distance) {
    auto* w = static_cast<btCollisionWorld*>(physics().backendWorld());
    struct Closest : btCollisionWorld::RayResultCallback {
      bool triggers;
      btScalar length;
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return triggers || !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
      }
      btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        if (r.m_hitFraction * length <= 1e-5) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        return r.m_hitFraction;
      }
    } cb;
    cb.triggers = triggers;
    cb.length = length;
    const btVector3 from(origin.x, origin.y, origin.z);
    const Vector3 d = dir.normalized() * length;
    w->rayTest(from, from + btVector3(d.x, d.y, d.z), cb);
    distance = static_cast<float>(cb.m_closestHitFraction) * length;
    for (host::Collider* c : colliders)
      if (physics().backendObject(*c) == cb.m_collisionObject) return c;
    return nullptr;
  }
  template <class T>
  T& Shape(const std::string& name, Vector3 at, Vector3 euler = {}) {
    host::GameObject& go = world.Create(name);
    go.transform().SetPosition(at);
    go.transform().SetEulerAngles(euler);
    T& c = world.Add<T>(go);
    colliders.push_back(&c);
    return c;
  }
  // A scene of every kind of shape, ten units apart along x.
  void Shapes() {
    Shape<host::BoxCollider>("Box", {0, 0, 0}).size = {2, 2, 2};
    Shape<host::BoxCollider>("Turned", {10, 0, 0}, {20, 30, 0}).size = {2, 1, 3};
    Shape<host::BoxCollider>("Thin", {20, 0, 0}).size = {0.1f, 2, 2};  // margin half its thickness
    Shape<host::SphereCollider>("Ball", {30, 0, 0});
    Shape<host::CapsuleCollider>("Upright", {40, 0, 0});
    auto& lying = Shape<host::CapsuleCollider>("Lying", {50, 0, 0}, {0, 40, 0});
    lying.direction = 2;
    lying.height = 3;
    Shape<host::BoxCollider>("Zone", {60, 0, 0}).isTrigger = true;
    auto& mesh = Shape<host::MeshCollider>("Ground", {70, 0, 0});
    mesh.SetEnabled(false);
    mesh.vertices = {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}};
    mesh.triangles = {0, 1, 2, 0, 2, 3};
    mesh.SetEnabled(true);
    host::GameObject& moving = world.Create("Moving");
    moving.transform().SetPosition({80, 0, 0});
    colliders.push_back(&world.Add<host::CapsuleCollider>(moving));
    Body(moving, true);
    auto& squashed = Shape<host::BoxCollider>("Squashed", {90, 0, 0}, {0, 25, 0});
    squashed.transform().SetLocalScale({2, 1, 0.5f});
    Shape<host::SphereCollider>("Big", {100, 0, 0}).transform().SetLocalScale({1, 3, 2});
    world.Step();
  }
  std::vector<std::string> Names(const std::vector<host::Collider*>& cs) {
    std::vector<std::string> n;
    for (auto* c : cs) n.push_back(c->gameObject().name());
    return n;
  }
  std::vector<host::Collider*> colliders;
};

TEST_F(ExactQueriesTest, OverlapAnswersAsBulletsContactTestAtCornersEdgesInsideAndEndOn) {
  Shapes();
  struct Probe {
    const char* what;
    Vector3 center;
    float radius;
    const char* expect;  // the one collider touched, or "" for none
  };
  const float d3 = 1 / std::sqrt(3.0f), d2 = 1 / std::sqrt(2.0f);
  // The 2-unit box has a 0.04 margin: the contact test rounds its corners (1.7028 out along the
  // diagonal instead of 1.7321) and edges (1.3976 instead of 1.4142).
  const Probe probes[] = {
      {"beyond the rounded corner, inside the sharp one", Vector3(1, 1, 1) * (1.82f * d3), 0.1f, ""},
      {"on the rounded corner", Vector3(1, 1, 1) * (1.79f * d3), 0.1f, "Box"},
      {"beyond the rounded edge", Vector3(1, 1, 0) * (1.51f * d2), 0.1f, ""},
      {"on the rounded edge", Vector3(1, 1, 0) * (1.49f * d2), 0.1f, "Box"},
      {"face just touched", {1.099f, 0.3f, -0.2f}, 0.1f, "Box"},
      {"face just missed", {1.102f, 0.3f, -0.2f}, 0.1f, ""},
      {"small sphere deep inside the box", {0.2f, 0.1f, 0}, 0.1f, "Box"},
      {"small sphere inside the margin shell", {0.98f, 0, 0}, 0.01f, "Box"},
      {"thin box from its side", {20.149f, 0, 0}, 0.1f, "Thin"},
      {"thin box missed", {20.149f, 0, 0}, 0.095f, ""},
      {"ball touched", {30.9f, 0.05f, 0}, 0.45f, "Ball"},
      {"ball missed", {31.0f, 0, 0}, 0.45f, ""},
      {"upright capsule end-on", {40, 1.3f, 0}, 0.31f, "Upright"},
      {"upright capsule end-on, short", {40, 1.3f, 0}, 0.29f, ""},
      {"lying capsule end-on", Vector3(50, 0, 0) + Vector3(std::sin(0.6981317f), 0, std::cos(0.6981317f)) * 1.8f, 0.31f,
       "Lying"},
      {"lying capsule end-on, short", Vector3(50, 0, 0) + Vector3(std::sin(0.6981317f), 0, std::cos(0.6981317f)) * 1.8f,
       0.29f, ""},
      {"lying capsule from the side", {50, 0.8f, 0}, 0.31f, "Lying"},
      {"trigger", {60.8f, 0, 0}, 0.35f, "Zone"},
      {"mesh from above", {70.5f, 0.2f, 0.5f}, 0.25f, "Ground"},
      {"mesh missed", {70.5f, 0.3f, 0.5f}, 0.25f, ""},
      {"kinematic body's capsule", {80.6f, 0, 0}, 0.2f, "Moving"},
  };
  std::vector<host::Collider*> found;
  for (const Probe& p : probes) {
    Physics::OverlapSphere(p.center, p.radius, found);
    EXPECT_EQ(Names(found), Names(BulletTouching(p.center, p.radius, true))) << p.what;
    std::vector<std::string> expect;
    if (*p.expect) expect.push_back(p.expect);
    EXPECT_EQ(Names(found), expect) << p.what;
  }
}

TEST_F(ExactQueriesTest, OverlapAgreesWithBulletOnThousandsOfPlacementsWithAndWithoutTriggers) {
  Shapes();
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> around(-2.5f, 2.5f), radius(0.02f, 1.5f), wide(1.5f, 6);
  std::uniform_int_distribution<int> which(0, 8);
  std::vector<host::Collider*> found;
  int touching = 0;
  for (int i = 0; i < 4000; ++i) {
    const Vector3 c(static_cast<float>(which(rng)) * 10 + around(rng), around(rng), around(rng));
    // Some spheres hold whole shapes, or reach just short of them.
    const float r = i % 4 == 3 ? wide(rng) : radius(rng);
    const bool triggers = i % 3 != 0;
    Physics::OverlapSphere(c, r, found, Physics::AllLayers,
                           triggers ? host::QueryTriggerInteraction::Collide : host::QueryTriggerInteraction::Ignore);
    ASSERT_EQ(Names(found), Names(BulletTouching(c, r, triggers)))
        << "sphere at " << c.x << ", " << c.y << ", " << c.z << " radius " << r;
    // Whether anything touches, asked alone, says the same.
    ASSERT_EQ(
        Physics::CheckSphere(c, r, Physics::AllLayers,
                             triggers ? host::QueryTriggerInteraction::Collide : host::QueryTriggerInteraction::Ignore),
        !found.empty())
        << "sphere at " << c.x << ", " << c.y << ", " << c.z << " radius " << r;
    touching += !found.empty();
  }
  EXPECT_GT(touching, 500);  // the placements are near enough to touch often
}

TEST_F(ExactQueriesTest, OverlapFollowsObjectsAcrossTheWorldFarOrWideOrStepped) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<float> pos(-30, 30), unit(-1, 1);
  for (int i = 0; i < 60; ++i) Shape<host::SphereCollider>("S" + std::to_string(i), {pos(rng), 0, pos(rng)});
  Shape<host::BoxCollider>("Wide", {0, -0.5f, 0}).size = {200, 1, 200};
  host::GameObject& falling = world.Create("Falling");
  falling.transform().SetPosition({3, 4, 3});
  colliders.push_back(&world.Add<host::SphereCollider>(falling));
  Body(falling);
  std::vector<host::Collider*> found;
  auto agree = [&](const char* when) {
    for (int q = 0; q < 200; ++q) {
      const Vector3 c = colliders[static_cast<size_t>(q) % colliders.size()]->transform().position() +
                        Vector3(unit(rng), unit(rng), unit(rng)) * 2.0f;
      const float r = 0.3f + (unit(rng) + 1) * 1.5f;
      Physics::OverlapSphere(c, r, found);
      ASSERT_EQ(Names(found), Names(BulletTouching(c, r, true))) << when << " query " << q;
    }
  };
  agree("at first");
  // Moves within the grid, then far beyond where it first reached (the grid fits itself again).
  for (int i = 0; i < 60; ++i) {
    auto& t = colliders[static_cast<size_t>(i)]->transform();
    t.SetPosition(i % 2 ? t.position() + Vector3(5, 0, -3) : Vector3(5000 + pos(rng), 0, -4000 + pos(rng)));
  }
  agree("after moving far");
  world.Step(60);  // the body falls onto the wide box
  EXPECT_LT(falling.transform().position().y, 1.0f);
  agree("after steps");
}

// A crowd packed into a few square units overflows the room the grid keeps per cell: the
// overflow is found, moved and dropped like the rest.
TEST_F(ExactQueriesTest, OverlapFindsCrowdsPackedIntoOnePlaceAsTheyGatherAndScatter) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> tight(-1.5f, 1.5f), pos(-30, 30), unit(-1, 1);
  for (int i = 0; i < 40; ++i)
    Shape<host::SphereCollider>("P" + std::to_string(i), {pos(rng), 0, pos(rng)}).radius = 0.2f;
  std::vector<host::Collider*> found;
  auto agree = [&](const char* when) {
    for (int q = 0; q < 100; ++q) {
      const Vector3 c(unit(rng) * 3, unit(rng), unit(rng) * 3);
      const float r = 0.3f + (unit(rng) + 1) * 1.5f;
      Physics::OverlapSphere(c, r, found);
      ASSERT_EQ(Names(found), Names(BulletTouching(c, r, true))) << when << " query " << q;
    }
  };
  agree("spread out");
  for (auto* c : colliders) c->transform().SetPosition({tight(rng), 0, tight(rng)});
  agree("gathered");
  for (size_t i = 0; i < colliders.size(); i += 3) colliders[i]->SetEnabled(false);
  agree("some gone");
  for (size_t i = 0; i < colliders.size(); i += 2) colliders[i]->transform().SetPosition({pos(rng), 0, pos(rng)});
  for (size_t i = 0; i < colliders.size(); i += 3) colliders[i]->SetEnabled(true);
  agree("half scattered");
}

TEST_F(ExactQueriesTest, RaysHitWhatBulletsRayTestHitsAtFacesCornersEdgesEndsAndFromInside) {
  Shapes();
  struct Probe {
    const char* what;
    Vector3 origin, direction;
    float length;
    bool triggers;
    const char* expect;  // the collider hit first, or "" for none
    float distance;      // where, when the layout says so exactly (else only Bullet's answer counts)
  };
  const float no = -1;
  const Vector3 lying(std::sin(0.6981317f), 0, std::cos(0.6981317f));  // the lying capsule's axis
  // The 2-unit box is its 1.92-unit inner box grown by the 0.04 margin: a ray sees it whole, its
  // corners and edges sharp (the contact test rounds them; a ray does not).
  const Probe probes[] = {
      {"box face", {-5, 0.3f, 0.2f}, {1, 0, 0}, 12, true, "Box", 4},
      {"box corner inside the margin's rounding", {-5, 0.99f, 0.99f}, {1, 0, 0}, 12, true, "Box", 4},
      {"box edge inside the margin's rounding", {-5, 0.995f, 0}, {1, 0, 0}, 12, true, "Box", 4},
      {"box corner, diagonally", Vector3(-3, -3, -3), Vector3(1, 1, 1), 12, true, "Box", 2 * std::sqrt(3.0f)},
      {"grazing just inside the top face", {-5, 0.97f, 0}, {1, 0, 0}, 12, true, "Box", 4},
      {"grazing past the top face", {-5, 1.05f, 0}, {1, 0, 0}, 12, true, "", no},
      {"from inside the box, out to the next shape", {0, 0, 0}, {1, 0, 0}, 12, true, "Turned", no},
      {"from inside the box, too short to reach more", {0, 0, 0}, {1, 0, 0}, 5, true, "", no},
      {"turned box from above", {10, 5, 0.3f}, {0, -1, 0}, 12, true, "Turned", no},
      {"turned box slantwise", {7, 3, -2}, {1, -1, 0.7f}, 12, true, "Turned", no},
      {"thin box edge-on", {20, 0, -5}, {0, 0, 1}, 12, true, "Thin", 4},
      {"ball off-centre", {30, 0.2f, -5}, {0, 0, 1}, 12, true, "Ball", 5 - std::sqrt(0.25f - 0.04f)},
      {"ball grazed", {30, 0.49f, -5}, {0, 0, 1}, 12, true, "Ball", 5 - std::sqrt(0.25f - 0.49f * 0.49f)},
      {"ball missed", {30, 0.52f, -5}, {0, 0, 1}, 12, true, "", no},
      {"upright capsule end-on", {40, 5, 0}, {0, -1, 0}, 12, true, "Upright", 4},
      {"upright capsule end-on off the axis", {40.3f, 5, 0}, {0, -1, 0}, 12, true, "Upright", 4.5f - 0.4f},
      {"upright capsule side", {35, 0.2f, 0}, {1, 0, 0}, 12, true, "Upright", 4.5f},
      {"upright capsule from below, slanting", {39, -4, 0.5f}, {0.2f, 1, -0.1f}, 12, true, "Upright", no},
      {"lying capsule end-on", Vector3(50, 0, 0) + lying * 5, -lying, 12, true, "Lying", 3.5f},
      {"lying capsule across", {50, 5, 0}, {0, -1, 0}, 12, true, "Lying", 4.5f},
      {"from inside the capsule", {40, 0.5f, 0}, {0, 1, 0}, 12, true, "", no},
      {"trigger", {55, 0, 0}, {1, 0, 0}, 8, true, "Zone", 4.5f},
      {"trigger left out", {55, 0, 0}, {1, 0, 0}, 8, false, "", no},
      {"mesh from above", {70.5f, 3, 0.5f}, {0, -1, 0}, 12, true, "Ground", 3},
      {"mesh from below", {70.5f, -3, 0.5f}, {0, 1, 0}, 12, true, "Ground", 3},
      {"kinematic body's capsule", {80, 0, -5}, {0, 0, 1}, 12, true, "Moving", 4.5f},
      {"scaled and turned box", {90, 4, 0.1f}, {0, -1, 0}, 12, true, "Squashed", 3.5f},
      {"scaled and turned box slantwise", {87, 1, -3}, {1, -0.2f, 1}, 12, true, "Squashed", no},
      {"scaled sphere (the largest axis)", {100, 0, -5}, {0, 0, 1}, 12, true, "Big", 3.5f},
  };
  for (const Probe& p : probes) {
    float bulletDistance = 0;
    host::Collider* bullet = BulletRay(p.origin, p.direction, p.length, p.triggers, bulletDistance);
    RaycastHit hit;
    const bool hits =
        Physics::Raycast(p.origin, p.direction, hit, p.length, Physics::DefaultRaycastLayers,
                         p.triggers ? host::QueryTriggerInteraction::Collide : host::QueryTriggerInteraction::Ignore);
    EXPECT_EQ(hits ? hit.collider->gameObject().name() : "", p.expect) << p.what;
    EXPECT_EQ(hits ? hit.collider : nullptr, bullet) << p.what;
    if (!hits) continue;
    // Bullet stops its sweep within 0.01 of the surface: short of it by that much at most.
    EXPECT_NEAR(hit.distance, bulletDistance, 0.02f) << p.what;
    EXPECT_GE(hit.distance + 1e-4f, bulletDistance) << p.what;
    if (p.distance != no) {
      EXPECT_NEAR(hit.distance, p.distance, 1e-4f) << p.what;
    }
    EXPECT_NEAR(hit.normal.magnitude(), 1, 1e-4f) << p.what;
    EXPECT_LT(Vector3::Dot(hit.normal, p.direction), 0) << p.what;  // facing the ray
    const Vector3 expectPoint = p.origin + p.direction.normalized() * hit.distance;
    EXPECT_LT((hit.point - expectPoint).magnitude(), 1e-4f) << p.what;
  }
}

TEST_F(ExactQueriesTest, RaysAgreeWithBulletOnThousandsOfRandomRaysSaveWhereBulletIsWrong) {
  Shapes();
  // The distance from a point to a collider's box, sphere or capsule as a ray sees it (the box
  // whole, margin included), worked out plainly here to judge disagreements.
  auto distanceTo = [&](host::Collider* c, const Vector3& at) {
    auto* o = static_cast<const btCollisionObject*>(physics().backendObject(*c));
    const btVector3 local = o->getWorldTransform().invXform(btVector3(at.x, at.y, at.z));
    const btCollisionShape* shape = o->getCollisionShape();
    if (auto* box = dynamic_cast<const btBoxShape*>(shape)) {
      const btVector3 h = box->getHalfExtentsWithMargin();
      btVector3 q = local;
      q.setMax(-h);
      q.setMin(h);
      return static_cast<float>((local - q).length());
    }
    if (auto* capsule = dynamic_cast<const btCapsuleShape*>(shape)) {
      btVector3 axis(0, 0, 0);
      const int up = capsule->getUpAxis();
      axis[up] = std::clamp(local[up], -capsule->getHalfHeight(), capsule->getHalfHeight());
      return std::max(0.0f, static_cast<float>((local - axis).length() - capsule->getRadius()));
    }
    if (auto* sphere = dynamic_cast<const btSphereShape*>(shape))
      return std::max(0.0f, static_cast<float>(local.length() - sphere->getRadius()));
    return 0.0f;  // a mesh: both sides ask Bullet, so there is nothing to judge
  };
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> around(-3, 3), unit(-1, 1), length(0.5f, 8);
  std::uniform_int_distribution<int> which(0, 10);
  int hits = 0, grazes = 0, bulletWrong = 0, startsNear = 0;
  for (int i = 0; i < 6000; ++i) {
    // From near a shape, mostly toward it (the shapes are about a unit across).
    const float x = static_cast<float>(which(rng)) * 10;
    const Vector3 origin(x + around(rng), around(rng), around(rng));
    Vector3 dir = Vector3(x + unit(rng), 1.2f * unit(rng), 1.5f * unit(rng)) - origin;
    if (dir.magnitude() < 0.1f) continue;
    dir = dir.normalized();
    const float len = length(rng);
    const bool triggers = i % 3 != 0;
    float bulletDistance = 0;
    host::Collider* bullet = BulletRay(origin, dir, len, triggers, bulletDistance);
    RaycastHit hit;
    const bool hitsNow =
        Physics::Raycast(origin, dir, hit, len, Physics::DefaultRaycastLayers,
                         triggers ? host::QueryTriggerInteraction::Collide : host::QueryTriggerInteraction::Ignore);
    host::Collider* engine = hitsNow ? hit.collider : nullptr;
    const std::string where = "ray " + std::to_string(i) + " engine " + (engine ? engine->gameObject().name() : "-") +
                              " Bullet " + (bullet ? bullet->gameObject().name() : "-");
    if (engine) {  // whatever Bullet says, the engine's hit is on the surface it names
      ASSERT_LT(distanceTo(engine, hit.point), 1e-3f) << where;
      ++hits;
    }
    if (engine == bullet) {
      // Bullet's sweep stops short, within 0.01 of the surface (further along a slanting ray).
      if (engine) {
        ASSERT_LE(bulletDistance, hit.distance + 1e-4f) << where;
        ASSERT_LT(distanceTo(engine, origin + dir * bulletDistance), 0.011f) << where;
      }
      continue;
    }
    if (engine && (!bullet || hit.distance < bulletDistance)) {
      // The engine hit first what Bullet passes: only a shape the ray starts within 0.01 of, where
      // Bullet's sweep is done before it starts.
      ASSERT_LT(distanceTo(engine, origin), 0.011f) << where << " at " << hit.distance;
      ++startsNear;
      continue;
    }
    // Bullet named a shape first that the engine passes: how near does the ray come to it?
    float nearest = 1e9f;
    for (float t = 0; t <= bulletDistance + 0.02f; t += 0.001f)
      nearest = std::min(nearest, distanceTo(bullet, origin + dir * t));
    if (nearest <= 0.011f) {
      ++grazes;  // within the 0.01 where Bullet stops its sweep: it calls that a hit
    } else {
      ++bulletWrong;  // its sweep gave up short of the shape and reported a hit anyway
      EXPECT_GT(nearest, 0.011f) << where;
    }
  }
  EXPECT_GT(hits, 1500);  // the rays start near enough to hit often
  // Both kinds of disagreement stay the rare cases they are.
  EXPECT_LT(grazes + bulletWrong + startsNear, 60)
      << grazes << " grazes, " << bulletWrong << " false hits of Bullet's, " << startsNear << " starts at a surface";
}

TEST_F(ExactQueriesTest, AFanOfRaysHitsWhatEachRayHitsAlone) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> pos(-12, 12), yaw(0, 360), size(0.3f, 3), unit(-1, 1);
  Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
  for (int i = 0; i < 120; ++i) {
    host::GameObject& go = world.Create("S" + std::to_string(i));
    go.transform().SetPosition({pos(rng), size(rng) * 0.5f, pos(rng)});
    go.transform().SetEulerAngles({0, yaw(rng), 0});
    switch (i % 4) {
      case 0:
        world.Add<host::BoxCollider>(go).size = {size(rng), size(rng), size(rng)};
        break;
      case 1:
        world.Add<host::SphereCollider>(go).radius = size(rng) * 0.5f;
        break;
      case 2:
        world.Add<host::CapsuleCollider>(go).direction = i % 3;
        break;
      case 3: {
        auto& b = world.Add<host::BoxCollider>(go);
        b.size = Vector3(1, 1, 1) * size(rng);
        b.isTrigger = true;
        break;
      }
    }
    if (i == 7) go.SetLayer(2);  // Ignore Raycast
  }
  world.Step();
  std::vector<Vector3> lines(16);
  std::vector<RaycastHit> fan(16);
  int hits = 0;
  for (int f = 0; f < 300; ++f) {
    // Some fans start inside a shape (their own sensor volume, say).
    const Vector3 origin = f % 5 == 0 ? world.scene().roots()[static_cast<size_t>(1 + f % 100)]->transform().position()
                                      : Vector3(pos(rng), 0.2f + size(rng), pos(rng));
    // Lines all round, or within a sensor's cone (narrow or a quarter turn wide) about a
    // heading, where the shapes outside the cone are left out before any ray.
    const Vector3 heading(unit(rng), 0.2f * unit(rng), unit(rng));
    const float spread = f % 3 == 0 ? 0.0f : f % 3 == 1 ? 0.15f : 0.7f;
    for (auto& l : lines)
      l = spread == 0 ? Vector3(unit(rng), 0.3f * unit(rng), unit(rng))
                      : heading.normalized() + Vector3(unit(rng), 0.3f * unit(rng), unit(rng)) * spread;
    lines[0] = {0, 0, 0};  // no direction: no hit
    const auto triggers = f % 2 ? host::QueryTriggerInteraction::UseGlobal : host::QueryTriggerInteraction::Ignore;
    const float length = f % 7 == 0 ? Physics::Infinity : 12.0f;
    hits += Physics::RaycastFan(origin, lines, fan, length, Physics::DefaultRaycastLayers, triggers);
    for (size_t i = 0; i < lines.size(); ++i) {
      RaycastHit one;
      const bool hit = Physics::Raycast(origin, lines[i], one, length, Physics::DefaultRaycastLayers, triggers);
      ASSERT_EQ(fan[i].collider, hit ? one.collider : nullptr)
          << "fan " << f << " ray " << i << " fan " << (fan[i].collider ? fan[i].collider->gameObject().name() : "-")
          << " at " << fan[i].distance << " single " << (hit ? one.collider->gameObject().name() : "-") << " at "
          << one.distance << " from " << origin.x << "," << origin.y << "," << origin.z << " length " << length;
      if (!hit) continue;
      EXPECT_EQ(fan[i].distance, one.distance);
      EXPECT_EQ(fan[i].point, one.point);
      EXPECT_EQ(fan[i].normal, one.normal);
    }
  }
  EXPECT_GT(hits, 2000);
}

TEST_F(ExactQueriesTest, RaysPassTheCollidersTheyAreToldToIgnore) {
  host::GameObject& wall = Box("Wall", {0, 1, 5}, {4, 4, 0.5f});
  host::GameObject& near = Box("Near", {0, 1, 2}, {1, 1, 1}, true);
  Ball("Player", {0, 1, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  const host::Collider* both[] = {wall.GetComponent<host::Collider>(), near.GetComponent<host::Collider>()};
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20, std::span(both).first(1)));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20, both));
  EXPECT_EQ(hit.collider->gameObject().name(), "Player");
  EXPECT_NEAR(hit.distance, 9.5f, 1e-2);
  EXPECT_FALSE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 9, both));
}

TEST_F(ExactQueriesTest, SyncsRewriteOnlyThePlacementsThatChanged) {
  host::GameObject& parent = world.Create("Parent");
  std::vector<host::GameObject*> boxes;
  for (int i = 0; i < 50; ++i) {
    boxes.push_back(&Box("B" + std::to_string(i), {static_cast<float>(i) * 3, 0, 0}, {1, 1, 1}));
    if (i < 2) boxes.back()->transform().SetParent(&parent.transform());
  }
  world.Step();
  std::vector<host::Collider*> found;
  auto updatesAfterQuery = [&] {
    const int64_t before = physics().placementUpdates();
    Physics::OverlapSphere({0, 0, 0}, 200, found);
    return physics().placementUpdates() - before;
  };
  EXPECT_EQ(updatesAfterQuery(), 0);
  // The same values written again are no change.
  for (auto* b : boxes) {
    b->transform().SetPosition(b->transform().position());
    b->transform().SetRotation(b->transform().rotation());
    b->transform().SetLocalScale(b->transform().localScale());
  }
  EXPECT_EQ(updatesAfterQuery(), 0);
  for (int i : {10, 20, 30}) boxes[static_cast<size_t>(i)]->transform().SetPosition({0, 5, static_cast<float>(i)});
  EXPECT_EQ(updatesAfterQuery(), 3);
  EXPECT_EQ(found.size(), 50u);
  parent.transform().SetPosition({0, 3, 0});  // carries its two children
  EXPECT_EQ(updatesAfterQuery(), 2);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 3, -5}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "B0");
  ASSERT_TRUE(Physics::Raycast({0, 10, 20}, {0, -1, 0}, hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "B20");
}

}  // namespace
}  // namespace physics_test
