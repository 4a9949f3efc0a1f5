// Ray casts and sphere overlaps, and colliders following their objects.
#include "physics_fixture.h"

namespace physics_test {
namespace {

using host::Physics;
using host::RaycastHit;
using host::Vector3;

TEST_F(PhysicsTest, RayIsStoppedByTheWallBeforeThePlayer) {
  Box("Wall", {0, 1, 5}, {4, 4, 0.5f});
  host::GameObject& player = world.Create("Player");
  player.transform().SetPosition({0, 1, 10});
  world.Add<host::CapsuleCollider>(player);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {0, 0, 1}, hit, 20));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  // The wall is 0.5 deep around z = 5, so its near face lies at 5 - 0.25 = 4.75. The normal points
  // back towards the ray's origin.
  EXPECT_NEAR(hit.distance, 4.75f, 1e-3);
  EXPECT_NEAR(hit.point.z, 4.75f, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3);
  // Around the wall the player is seen.
  ASSERT_TRUE(Physics::Raycast({5, 1, 0}, Vector3(-5, 0, 10).normalized(), hit, 20));
  // This ray starts at x = 5 and loses half a unit of x for each unit of z. At the wall, z = 5, it
  // is at x = 2.5, outside the wall's half width of 2, and it meets the player's axis about 11.2
  // along, within the 20 allowed.
  EXPECT_EQ(hit.collider->gameObject().name(), "Player");
  EXPECT_EQ(hit.transform(), &player.transform());
}

// One row of the table below; hits is the result the ray cast has to return.
struct RayCase {
  const char* name;
  Vector3 origin, direction;
  float maxDistance;
  bool hits;
};

// Joins the fixture with the table, so each row runs as a test of its own in a fresh world.
class RayCases : public PhysicsTest, public ::testing::WithParamInterface<RayCase> {};

TEST_P(RayCases, HitsOrMisses) {
  // The box spans z = 4 to 6. From the origin its near face is 4 away, which is why a length of
  // 3.9 misses and 4.01 hits.
  Box("Target", {0, 0, 5}, {2, 2, 2});
  const RayCase& c = GetParam();
  RaycastHit hit;
  EXPECT_EQ(Physics::Raycast(c.origin, c.direction, hit, c.maxDistance), c.hits) << c.name;
}

// The generator at the end turns each name into part of the test's name, so names must be unique
// and use only letters, digits and underscores. In the infinite case the near face is 1004 away.
// The last ray starts at the centre of the box and is expected to miss it, as a ray doesn't hit
// the collider it starts in.
INSTANTIATE_TEST_SUITE_P(Rays, RayCases,
                         ::testing::Values(RayCase{"straight_on", {0, 0, 0}, {0, 0, 1}, 10, true},
                                           RayCase{"too_short", {0, 0, 0}, {0, 0, 1}, 3.9f, false},
                                           RayCase{"just_long_enough", {0, 0, 0}, {0, 0, 1}, 4.01f, true},
                                           RayCase{"unnormalised_direction", {0, 0, 0}, {0, 0, 7}, 10, true},
                                           RayCase{
                                               "infinite_length", {0, 0, -1000}, {0, 0, 1}, Physics::Infinity, true},
                                           RayCase{"pointing_away", {0, 0, 0}, {0, 0, -1}, 10, false},
                                           RayCase{"zero_direction", {0, 0, 0}, {0, 0, 0}, 10, false},
                                           RayCase{"starts_inside", {0, 0, 5}, {0, 0, 1}, 10, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, RaysHitTriggersUnlessAskedNotToAndIgnoreTheOneTheyStartIn) {
  Box("Eye", {0, 0, 0}, {1, 1, 1}, true);  // the ray starts inside this trigger
  Box("Zone", {0, 0, 3}, {1, 1, 1}, true);
  Box("Wall", {0, 0, 6}, {1, 1, 1});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
  // Zone's near face is at 2.5 and Wall's at 5.5, so the name of the nearest hit tells whether
  // triggers were considered.
  EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
  // The layer mask comes before the trigger choice in the argument list, so the default mask has
  // to be spelled out here.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, Physics::DefaultRaycastLayers,
                               host::QueryTriggerInteraction::Ignore));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
  // Changes the setting that the next cast falls back on, since it passes no trigger choice of its
  // own.
  Physics::SetQueriesHitTriggers(false);
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "Wall");
}

TEST_F(PhysicsTest, LayerMaskFiltersRaysAndTheIgnoreRaycastLayerIsSkippedByDefault) {
  host::GameObject& near = Box("Near", {0, 0, 3}, {1, 1, 1});
  Box("Far", {0, 0, 6}, {1, 1, 1});
  // Near is the closer box, so a hit on Far can only mean that Near was passed over.
  near.SetLayer(2);  // Ignore Raycast
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10));
  EXPECT_EQ(hit.collider->gameObject().name(), "Far");
  // This mask includes layer 2, which the default mask leaves out.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10, Physics::AllLayers));
  EXPECT_EQ(hit.collider->gameObject().name(), "Near");
}

TEST_F(PhysicsTest, OverlapSphereReturnsEverythingTouchingInCreationOrderTriggersIncluded) {
  Box("A", {3, 0, 0}, {1, 1, 1}, true);
  Ball("B", {-2, 0, 0});
  Box("Outside", {10, 0, 0}, {1, 1, 1});
  host::GameObject& c = world.Create("C");
  c.transform().SetPosition({0, 0, 2.9f});
  world.Add<host::CapsuleCollider>(c).direction = 2;  // along z: its end reaches z = 1.9
  std::vector<host::Collider*> found;
  // The closest points to the origin are 2.5 away on A, 1.5 on B and 1.9 on C, all within 2.6.
  // Outside begins at 9.5.
  ASSERT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.6f, found), 3);
  std::vector<std::string> names;
  for (auto* f : found) names.push_back(f->gameObject().name());
  // Sorted by distance the list would read B, C, A, so this order can't come from distance by
  // chance.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));
  // Triggers can be left out; the buffer is refilled, not appended to.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 2.6f, found, Physics::AllLayers, host::QueryTriggerInteraction::Ignore),
            2);
  EXPECT_EQ(found.size(), 2u);
  // The buffer still holds two colliders from the call before. A query that finds nothing has to
  // empty it too.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 0.5f, found), 0);
  EXPECT_TRUE(found.empty());
  // Just short of the sphere B (surface at x = -1.5): not touching.
  EXPECT_EQ(Physics::OverlapSphere({0, 0, 0}, 1.45f, found), 0);
  // Whether anything touches, by the same rules: triggers and layers filter it alike.
  EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 2.6f));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 1.45f));
  EXPECT_TRUE(Physics::CheckSphere({3, 0, 0}, 0.1f));  // inside the trigger A
  EXPECT_FALSE(Physics::CheckSphere({3, 0, 0}, 0.1f, Physics::AllLayers, host::QueryTriggerInteraction::Ignore));
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 2.6f, 1 << 5));  // all of them on the default layer
  // A negative radius is accepted and touches nothing.
  EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, -1));
}

// The overlap that hands back where each collider's transform is: the same colliders, and each
// position exactly its transform's, however the transform got there.
TEST_F(PhysicsTest, OverlapSpherePositionsAreTheTransformsWhereverTheyMoved) {
  host::GameObject& parent = world.Create("Parent");
  host::GameObject& child = Box("Child", {0, 0, 0}, {1, 1, 1});
  child.transform().SetParent(&parent.transform());
  child.transform().SetLocalPosition({1, 0, 0});
  child.GetComponent<host::BoxCollider>()->center = {0, 0.5f, 0};  // the shape is off the origin
  host::GameObject& falling = Ball("Falling", {-1, 3, 0}, 0.3f);
  Body(falling);
  Box("Ground", {0, -1, 0}, {20, 1, 20});
  host::GameObject& walker = world.Create("Walker");
  walker.transform().SetPosition({0, 1.2f, 2});
  auto& cc = world.Add<host::CharacterController>(walker);
  host::GameObject& grows = Box("Grows", {2, 0, -2}, {1, 1, 1});
  std::vector<host::Collider*> found, plain;
  std::vector<Vector3> at;
  // Runs both overloads with the same sphere and demands the same colliders in the same order,
  // with one position for each. Positions are compared exactly, not within a tolerance. A failing
  // ASSERT leaves only this lambda, so the later stages of the test still run.
  auto agree = [&](const char* when) {
    const int n = Physics::OverlapSphere({0, 0, 0}, 8, found, at);
    ASSERT_EQ(n, Physics::OverlapSphere({0, 0, 0}, 8, plain)) << when;
    ASSERT_EQ(found, plain) << when;
    ASSERT_EQ(at.size(), found.size()) << when;
    for (size_t i = 0; i < found.size(); ++i)
      EXPECT_EQ(at[i], found[i]->transform().position()) << when << ": " << found[i]->gameObject().name();
  };
  agree("at first");
  // Child, Falling, Ground, Walker and Grows. Parent has no collider, and the character controller
  // counts as one.
  EXPECT_EQ(found.size(), 5u);
  // Only the parent is touched, and no step follows: the child's new position has to come through
  // the hierarchy.
  parent.transform().SetPositionAndRotation({0.5f, 0.25f, -0.5f}, host::Quaternion::Euler(0, 30, 10));
  agree("after the parent moved and turned");
  world.Step(20);  // the ball falls
  // Twenty steps are 0.4 s, in which a free fall covers about 0.78, from 3 down to roughly 2.2.
  EXPECT_LT(falling.transform().position().y, 2.5f);
  agree("after steps moved a body");
  // The controller moves within this call, so the overlap has to report its new position without a
  // step.
  cc.Move({0.7f, -0.5f, 0.3f});
  agree("after the controller moved");
  grows.transform().SetLocalScale({2, 2, 2});
  grows.transform().SetPosition({2.5f, 0, -2});
  world.Step();
  agree("after a scale rebuilt a collider");
  // Nothing touching: both lists empty.
  EXPECT_EQ(Physics::OverlapSphere({100, 0, 0}, 1, found, at), 0);
  EXPECT_TRUE(at.empty());
}

TEST_F(PhysicsTest, ColliderFollowsMovesParentsScaleAndActiveFlag) {
  host::GameObject& parent = world.Create("Parent");
  host::GameObject& child = Box("Child", {0, 0, 0}, {1, 1, 1});
  child.transform().SetParent(&parent.transform());
  child.transform().SetLocalPosition({0, 0, 5});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  // The child is at z = 5 with half a unit of box in front of its centre: 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  // The parent moves (no physics step in between): the query sees it.
  parent.transform().SetPosition({0, 0, 2});
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
  // The parent's 2 is added to the child's 5: 7 - 0.5 = 6.5.
  EXPECT_NEAR(hit.distance, 6.5f, 1e-3);
  // The parent scales: the box grows with its lossy scale.
  parent.transform().SetLocalScale({1, 1, 2});
  world.Step();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 30));
  // The parent is at 2, its scale stretches the child's offset from 5 to 10, and the box is now 2
  // deep, so half of that, 1, comes off: 11 in all.
  EXPECT_NEAR(hit.distance, 2 + 10 - 1, 1e-3);
  // Rotated parent: the child swings round to +x.
  parent.transform().SetLocalScale({1, 1, 1});
  parent.transform().SetPosition({0, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  // Again no step in between. A box still stretched to a depth of 2 would be hit at 4, so 4.5 also
  // shows that the scale is back to 1.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3);
  // Inactive parent: gone; active again: back.
  parent.SetActive(false);
  // Only the parent was switched off; the child's collider has to leave the queries with it, at
  // once.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  parent.SetActive(true);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  // Field edits apply at the next step.
  child.GetComponent<host::BoxCollider>()->size = {1, 1, 3};
  world.Step();
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 20));
  // The box's local z now points along world x, so a depth of 3 brings the face to 5 - 1.5 = 3.5.
  // The bounds are in world space, hence 1.5 in their x extent.
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3);
  EXPECT_NEAR(child.GetComponent<host::Collider>()->bounds().extents.x, 1.5f, 1e-3);
}

TEST_F(PhysicsTest, PrimitivesGetTheirColliders) {
  struct Case {
    host::PrimitiveType type;
    const char* collider;
    float topY;  // highest point a downward ray meets
  };
  // The names are those of the concrete collider types: a cylinder gets a capsule and a plane gets
  // a box. The plane's box has its top at y = 0 rather than being centred there.
  const Case cases[] = {{host::PrimitiveType::Cube, "BoxCollider", 0.5f},
                        {host::PrimitiveType::Sphere, "SphereCollider", 0.5f},
                        {host::PrimitiveType::Capsule, "CapsuleCollider", 1.0f},
                        {host::PrimitiveType::Cylinder, "CapsuleCollider", 1.0f},
                        {host::PrimitiveType::Plane, "BoxCollider", 0.0f}};
  float x = 0;
  for (const Case& c : cases) {
    host::GameObject* go = host::GameObject::CreatePrimitive(c.type);
    go->transform().SetPosition({x, 0, 0});
    // Asks for the base type, so whichever collider the primitive has is found; its registered
    // type name is checked below.
    host::Collider* col = go->GetComponent<host::Collider>();
    ASSERT_NE(col, nullptr) << c.collider;
    EXPECT_EQ(col->type()->name, c.collider);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({x, 10, 0}, {0, -1, 0}, hit, 20)) << c.collider;
    EXPECT_NEAR(hit.point.y, c.topY, 1e-2) << c.collider;
    host::Destroy(go);
    // Gives the destroyed object a step to go. The next one also stands 20 further along x, so a
    // ray never measures its predecessor.
    world.Step();
    x += 20;
  }
}

TEST_F(PhysicsTest, MeshColliderIsSolidAndBadMeshesAreReported) {
  host::GameObject& ground = world.Create("Ground");
  auto& mesh = world.Add<host::MeshCollider>(ground);
  // Switched off while the arrays are filled, so that the mesh is taken up only when both are
  // complete. Enabling it has to be enough: the ray below follows without a step.
  mesh.SetEnabled(false);
  mesh.vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Two triangles make a 10 by 10 square at y = 0. They share the diagonal from corner 0 to corner
  // 2, and the ray at x = 1, z = 1 comes down exactly on it, so the seam must be solid too.
  mesh.triangles = {0, 1, 2, 0, 2, 3};
  mesh.SetEnabled(true);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 1}, {0, -1, 0}, hit, 10));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3);

  host::GameObject& bad = world.Create("Bad");
  auto& broken = world.Add<host::MeshCollider>(bad);
  broken.SetEnabled(false);
  broken.vertices = {{0, 0, 0}, {1, 0, 0}};
  // With two vertices only the indices 0 and 1 exist.
  broken.triangles = {0, 1, 7};
  broken.SetEnabled(true);
  // The report names the object and is there as soon as the collider is enabled, before a step.
  EXPECT_TRUE(world.Logged("Bad: triangle index 7"));
  // Nothing is checked afterwards: the step just has to get through with the rejected mesh
  // present.
  world.Step();
}

// Scene files refer to components and fields by these strings, so renaming one in the registry
// breaks the scenes that use it.
TEST_F(PhysicsTest, ComponentFieldsAreRegisteredForScenes) {
  auto& r = host::TypeRegistry::Get();
  struct Case {
    const char* type;
    std::vector<const char*> fields;
  };
  const Case cases[] = {
      {"BoxCollider", {"center", "size", "isTrigger", "enabled"}},
      {"SphereCollider", {"center", "radius", "isTrigger"}},
      {"CapsuleCollider", {"center", "radius", "height", "direction"}},
      {"MeshCollider", {"vertices", "triangles"}},
      {"CharacterController", {"center", "radius", "height", "stepOffset", "slopeLimit"}},
      {"Rigidbody", {"mass", "drag", "useGravity", "isKinematic", "velocity", "collisionDetectionMode"}},
  };
  for (const Case& c : cases) {
    const host::TypeInfo* t = r.Find(c.type);
    ASSERT_NE(t, nullptr) << c.type;
    for (const char* f : c.fields) {
      bool found = false;
      // Climbs from the type through its bases until one knows the field, because a field may be
      // registered on a base class and not on the collider itself.
      for (const host::TypeInfo* at = t; at && !found; at = at->base) found = at->FindField(f) != nullptr;
      EXPECT_TRUE(found) << c.type << "." << f;
    }
  }
}

TEST_F(PhysicsTest, RigidbodyFallsUnderGravityWithDragAndKinematicBodiesDoNot) {
  // The three balls are 5 apart with a radius of 0.5, so they can't touch and disturb each other.
  host::GameObject& a = Ball("Free", {0, 10, 0});
  Body(a);
  host::GameObject& b = Ball("Draggy", {5, 10, 0});
  Body(b).drag = 5;
  host::GameObject& k = Ball("Held", {10, 10, 0});
  Body(k, true);
  world.Step(50);  // one second
  // Half of 9.81 times one second squared is a fall of 4.905. Moving in 50 separate steps differs
  // a little from that formula, which the tolerance allows for.
  EXPECT_NEAR(a.transform().position().y, 10 - 0.5f * 9.81f, 0.3f);
  EXPECT_GT(b.transform().position().y, a.transform().position().y + 2);
  EXPECT_NEAR(k.transform().position().y, 10.0f, 1e-4);
  EXPECT_NEAR(a.GetComponent<host::Rigidbody>()->velocity().y, -9.81f, 0.3f);
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

TEST_F(PhysicsTest, InstantiatedTemplateBodiesAreDynamicAndTemplatesCollideWithNothing) {
  host::Engine& e = world.engine();
  host::GameObject& tmpl = e.CreateObjectIn(e.templateScene(), "Bullet", nullptr);
  tmpl.AddComponent<host::SphereCollider>()->radius = 0.25f;
  auto* rb = tmpl.AddComponent<host::Rigidbody>();
  rb->useGravity = false;
  // Set on the template before it is copied; both copies have to start with this velocity.
  rb->SetVelocity({0, 0, 10});
  host::RaycastHit hit;
  EXPECT_FALSE(host::Physics::Raycast({0, 0, -5}, {0, 0, 1}, hit, 10));  // templates are not in the world
  host::GameObject& a = host::Instantiate(tmpl, {0, 0, 0}, host::Quaternion::identity());
  host::GameObject& b = host::Instantiate(tmpl, {5, 0, 0}, host::Quaternion::identity());
  world.Step(50);  // one second at 10 units/s
  EXPECT_NEAR(a.transform().position().z, 10.0f, 0.1f);
  EXPECT_NEAR(b.transform().position().z, 10.0f, 0.1f);
  // A copied collider must not stay attached to the template's body.
  EXPECT_NE(a.GetComponent<host::Collider>()->attachedRigidbody(), rb);
}

}  // namespace
}  // namespace physics_test
