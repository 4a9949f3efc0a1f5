// Transform changes: unchanged writes are no change, and a change list names each watched
// transform that moved (itself, through a parent, by reparenting) once until it is taken.
#include <gtest/gtest.h>

#include <memory>

#include "host/api/objects.h"
#include "host/core/transform_change_list.h"
#include "support/world.h"

using host::Quaternion;
using host::Vector3;

namespace {

std::vector<int> Taken(host::TransformChangeList& list) {
  std::vector<int> tokens;
  list.Take([&](int token) { tokens.push_back(token); });
  return tokens;
}

}  // namespace

TEST(TransformChanges, WritingTheSameValueIsNoChangeAndANewValueIs) {
  host::testing::World world;
  auto& parent = world.Create("Parent");
  auto& child = world.Create("Child", &parent);
  parent.transform().SetPosition({1, 2, 3});
  parent.transform().SetEulerAngles({0, 30, 0});
  child.transform().SetLocalPosition({0, 0, 2});
  host::Transform& p = parent.transform();
  host::Transform& c = child.transform();
  const uint32_t p0 = p.changeCount(), c0 = c.changeCount();
  const uint64_t global0 = host::Transform::globalChangeCount();
  p.SetLocalPosition(p.localPosition());
  p.SetLocalRotation(p.localRotation());
  p.SetLocalScale(p.localScale());
  p.SetPosition(p.position());  // a root: the same local value
  c.SetLocalPosition({0, 0, 2});
  c.SetLocalEulerAngles({0, 0, 0});  // the identity it has
  EXPECT_EQ(p.changeCount(), p0);
  EXPECT_EQ(c.changeCount(), c0);
  EXPECT_EQ(host::Transform::globalChangeCount(), global0);
  // Any real change still counts, and reaches the children (once they were read since their
  // own last change, as a watcher reads what it mirrors).
  (void)c.position();
  p.SetLocalPosition({1, 2, 3.0001f});
  EXPECT_EQ(p.changeCount(), p0 + 1);
  EXPECT_EQ(c.changeCount(), c0 + 1);
  (void)c.position();
  c.SetLocalScale({1, 1, 2});
  EXPECT_EQ(c.changeCount(), c0 + 2);
  EXPECT_EQ(c.position(), Vector3(1, 2, 3.0001f) + Quaternion::Euler(0, 30, 0) * Vector3(0, 0, 2));
}

TEST(TransformChanges, AChangeListNamesEachMovedTransformOnceUntilTaken) {
  host::testing::World world;
  auto& a = world.Create("A");
  auto& b = world.Create("B");
  auto& child = world.Create("Child", &a);
  auto& unwatched = world.Create("Unwatched");
  host::TransformChangeList list;
  list.Watch(a.transform(), 10);
  list.Watch(b.transform(), 20);
  list.Watch(b.transform(), 99);  // a second watch keeps the first token
  list.Watch(child.transform(), 30);
  EXPECT_EQ(list.TokenOf(b.transform()), 20);
  EXPECT_EQ(list.TokenOf(unwatched.transform()), -1);
  EXPECT_TRUE(list.empty());

  b.transform().SetPosition({1, 0, 0});
  b.transform().SetPosition({2, 0, 0});
  unwatched.transform().SetPosition({1, 0, 0});
  b.transform().SetPosition(b.transform().position());  // no change
  EXPECT_EQ(Taken(list), std::vector<int>({20}));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Taken(list).empty());

  // A parent's move names the watched child too; reparenting names the moved one.
  a.transform().SetPosition({0, 5, 0});
  child.transform().SetParent(&b.transform());
  std::vector<int> moved = Taken(list);
  EXPECT_EQ(moved, std::vector<int>({10, 30}));
  (void)child.transform().position();  // the watcher reads what it takes

  // Unwatching takes a transform off the list; watches are counted.
  b.transform().SetPosition({3, 0, 0});
  list.Unwatch(b.transform());
  EXPECT_EQ(list.TokenOf(b.transform()), 20);
  list.Unwatch(b.transform());
  EXPECT_EQ(list.TokenOf(b.transform()), -1);
  EXPECT_EQ(Taken(list), std::vector<int>({30}));  // the child moved with b; b itself is gone
}

TEST(TransformChanges, ATransformOrAListGoingAwayLeavesNothingDangling) {
  host::testing::World world;
  auto& a = world.Create("A");
  auto& b = world.Create("B");
  {
    host::TransformChangeList list;
    list.Watch(a.transform(), 1);
    list.Watch(b.transform(), 2);
    a.transform().SetPosition({1, 0, 0});
    b.transform().SetPosition({1, 0, 0});
    host::Destroy(&a);
    world.Step();  // a's transform is gone while on the list
    EXPECT_EQ(Taken(list), std::vector<int>({2}));
    b.transform().SetPosition({2, 0, 0});
  }
  // The list is gone: b no longer reports to it, and may join another.
  b.transform().SetPosition({3, 0, 0});
  host::TransformChangeList other;
  other.Watch(b.transform(), 7);
  b.transform().SetPosition({4, 0, 0});
  EXPECT_EQ(Taken(other), std::vector<int>({7}));
  other.Unwatch(b.transform());
}

TEST(TransformChanges, ACopyStartsWhereItsOriginalIsAndOnlyItsPlacementUnderAParentCounts) {
  host::testing::World world;
  host::GameObject& crate = world.Create("Crate");
  host::GameObject& lid = world.Create("Lid", &crate);
  crate.transform().SetLocalPosition({1, 2, 3});
  crate.transform().SetLocalRotation(Quaternion::Euler({0, 90, 0}));
  crate.transform().SetLocalScale({2, 2, 2});
  lid.transform().SetLocalPosition({0, 1, 0});

  // Making the copy is no change of anything already in the world.
  const uint64_t before = host::Transform::globalChangeCount();
  host::GameObject& copy = host::Instantiate(crate);
  EXPECT_EQ(host::Transform::globalChangeCount(), before);
  EXPECT_EQ(copy.transform().changeCount(), 0u);
  EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy.transform().localScale(), Vector3(2, 2, 2));
  EXPECT_TRUE(copy.transform().localRotation() == crate.transform().localRotation());
  ASSERT_EQ(copy.transform().childCount(), 1);
  EXPECT_EQ(copy.transform().GetChild(0)->position(), Vector3(1, 4, 3));

  // Placed under a parent, the copy's root moved once, and its child with it.
  host::GameObject& shelf = world.Create("Shelf");
  shelf.transform().SetPosition({10, 0, 0});
  host::GameObject& shelved = host::Instantiate(crate, &shelf.transform());
  EXPECT_EQ(shelved.transform().changeCount(), 1u);
  EXPECT_EQ(shelved.transform().parent(), &shelf.transform());
  EXPECT_EQ(shelved.transform().position(), Vector3(11, 2, 3));
  EXPECT_EQ(shelved.transform().GetChild(0)->position(), Vector3(11, 4, 3));
}
