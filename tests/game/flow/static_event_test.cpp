// The class-wide event lists: order, duplicates, removal by owner and handler, dead owners.
#include "game/flow/static_event.h"

#include <gtest/gtest.h>

#include "support/world.h"

namespace {

// Checks a list of callbacks keyed by a handler name, with or without an owning game object. Add
// appends an entry, Raise walks the entries in order and passes its arguments on, and Remove takes
// one out again. The cases cover what shifts the list: repeated handlers, destroyed owners, and
// edits made from inside a running callback.
TEST(StaticEvent, RunsEveryEntryInSubscriptionOrderAndRemovesByOwnerAndHandler) {
  host::testing::World world;
  host::GameObject& a = world.Create("A");
  host::GameObject& b = world.Create("B");
  StaticEvent<> ev;
  std::vector<std::string> calls;
  ev.Add(a, "H", [&] { calls.push_back("a"); });
  ev.Add(b, "H", [&] { calls.push_back("b"); });
  ev.Add(a, "H", [&] { calls.push_back("a2"); });  // a second entry of the same handler
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a2"}));

  calls.clear();
  EXPECT_TRUE(ev.Remove(a, "H"));  // the most recent entry of that handler
  EXPECT_FALSE(ev.Remove(b, "Other"));
  ev.Raise();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(ev.count(), 2u);
}

TEST(StaticEvent, EntriesOfDestroyedOwnersAreSkippedAndDropped) {
  host::testing::World world;
  host::GameObject& gone = world.Create("Gone");
  host::GameObject& kept = world.Create("Kept");
  StaticEvent<int> ev;
  int sum = 0;
  ev.Add(gone, "H", [&](int v) { sum += v * 100; });
  ev.Add(kept, "H", [&](int v) { sum += v; });
  host::Destroy(&gone);
  // The count is read before any raise, so the dead owner's entry must drop out without one.
  world.Step();
  EXPECT_EQ(ev.count(), 1u);
  ev.Raise(3);
  EXPECT_EQ(sum, 3);
}

TEST(StaticEvent, HandlerRemovedDuringARaiseDoesNotRunAndAddedOneWaits) {
  StaticEvent<> ev;
  int first = 0, second = 0, late = 0;
  ev.Add("first", [&] {
    ++first;
    ev.Remove("second");
    ev.Add("late", [&] { ++late; });
  });
  ev.Add("second", [&] { ++second; });
  ev.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(late, 0);
  // "first" adds another "late" in this pass too, but that entry waits, so late is 1 and not 2.
  ev.Raise();
  EXPECT_EQ(late, 1);
}

TEST(StaticEvent, RaisingWithoutSubscribersIsHarmless) {
  StaticEvent<> ev;
  ev.Raise();
  EXPECT_TRUE(ev.empty());
}

}  // namespace
