/*
 * Checks rotation arithmetic on plain values first, then transforms in a hierarchy, where a
 * child's world position, facing and scale follow from its parents. Vectors are compared with the
 * host's own equality, which forgives tiny differences, and most angles with an explicit
 * tolerance. The transform tests need a world to own their objects; the math tests need none.
 */
#include <gtest/gtest.h>

#include "support/world.h"

using host::Quaternion;
using host::Vector3;

TEST(Math, EulerAppliesZThenXThenYAndRoundTrips) {
  // Yaw 90 turns forward (+Z) to +X in this left-handed, Y-up frame.
  EXPECT_EQ(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3(1, 0, 0));
  // Positive pitch tilts forward downwards.
  EXPECT_EQ(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3(0, -1, 0));
  // Values that can come back unchanged: the pitch is well short of 90, and yaw is read as 250,
  // not as -110.
  Vector3 e{30, 250, 10};
  Vector3 back = Quaternion::Euler(e).eulerAngles();
  EXPECT_NEAR(back.x, 30, 1e-3);
  EXPECT_NEAR(back.y, 250, 1e-3);
  EXPECT_NEAR(back.z, 10, 1e-3);
}

TEST(Math, AnglesLookRotationAndEquality) {
  EXPECT_NEAR(Vector3::Angle({1, 0, 0}, {0, 0, 1}), 90, 1e-4);
  // A zero vector has no direction; the answer is 0 and not NaN.
  EXPECT_EQ(Vector3::Angle({0, 0, 0}, {0, 0, 1}), 0);
  Quaternion q = Quaternion::LookRotation({1, 0, 1});
  EXPECT_EQ(q * Vector3::forward(), Vector3(1, 0, 1).normalized());
  EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), Quaternion::Euler(0, 45, 0)), 45, 1e-3);
  // Opposite vectors have a zero cross product and so give no turning axis. A half turn must still
  // come out.
  EXPECT_EQ(Quaternion::FromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3(0, 0, 1), Vector3(0, 0, -1));
  // The two comparisons bracket the tolerance: a difference of 0.000001 is equal, 0.0001 is not.
  EXPECT_TRUE(Vector3(1, 1, 1) == Vector3(1, 1, 1.000001f));
  EXPECT_FALSE(Vector3(1, 1, 1) == Vector3(1, 1, 1.0001f));
  Quaternion half = Quaternion::Slerp(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  EXPECT_NEAR(half.eulerAngles().y, 45, 1e-3);
}

TEST(Transform, WorldPlacementThroughParentsAndSetParentKeepsIt) {
  host::testing::World world;
  auto& parent = world.Create("Parent");
  auto& child = world.Create("Child", &parent);
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetEulerAngles({0, 90, 0});
  parent.transform().SetLocalScale({2, 2, 2});
  child.transform().SetLocalPosition({0, 0, 1});
  // Scale, then rotation, then position: (0,0,1) doubles to (0,0,2), yaw 90 turns it to (2,0,0),
  // and the parent's 10 makes 12.
  EXPECT_EQ(child.transform().position(), Vector3(12, 0, 0));
  EXPECT_EQ(child.transform().forward(), Vector3(1, 0, 0));

  auto& other = world.Create("Other");
  child.transform().SetParent(&other.transform());
  EXPECT_EQ(child.transform().position(), Vector3(12, 0, 0));
  EXPECT_EQ(child.transform().forward(), Vector3(1, 0, 0));
  // The new parent is unscaled, so the factor of 2 has moved into the child's own scale.
  EXPECT_EQ(child.transform().lossyScale(), Vector3(2, 2, 2));
  EXPECT_EQ(other.transform().Find("Child"), &child.transform());
}

TEST(Transform, RotateLookAtRotateAroundAndDirections) {
  host::testing::World world;
  auto& go = world.Create("Go");
  host::Transform& t = go.transform();
  t.LookAt(Vector3(0, 0, -5));
  EXPECT_EQ(t.forward(), Vector3(0, 0, -1));
  t.SetRotation(Quaternion::identity());
  t.Rotate({0, 90, 0});
  EXPECT_EQ(t.TransformDirection(Vector3::forward()), Vector3(1, 0, 0));
  t.SetPosition({1, 0, 0});
  // The yaw that takes +Z to +X takes +X to -Z.
  t.RotateAround(Vector3::zero(), Vector3::up(), 90);
  EXPECT_EQ(t.position(), Vector3(0, 0, -1));
}

TEST(Transform, ReparentingUnderInactiveParentDeactivates) {
  host::testing::World world;
  auto& off = world.Create("Off");
  off.SetActive(false);
  auto& go = world.Create("Go");
  go.transform().SetParent(&off.transform());
  EXPECT_FALSE(go.activeInHierarchy());
  go.transform().SetParent(nullptr);
  // Only the parent's state was inherited; the object's own switch stayed on, so leaving the
  // parent is enough.
  EXPECT_TRUE(go.activeInHierarchy());
}
