// References, class-wide instances, guarded callbacks, hooks and messages.
#include <gtest/gtest.h>

#include "host/core/event_hook.h"
#include "recorder.h"
#include "support/world.h"

using core_test::AddRecorder;
using core_test::Journal;
using Calls = std::vector<std::string>;

namespace {

class Singleton : public host::Behaviour {
 public:
  // Nothing in this class resets it, so it outlives the object it refers to. The test relies on
  // the reference itself reading as unset.
  static inline host::Ref<Singleton> Instance;
  // Runs during AddComponent on an active object, so Instance is set without stepping a frame.
  void Awake() override { Instance = this; }
};

class Thrower : public host::Behaviour {
 public:
  void Update() override { throw std::runtime_error("bad update"); }
};

class Counter : public host::Behaviour {
 public:
  int updates = 0;
  host::Ref<host::Transform> missing;
  void Update() override { ++updates; }
  // The reference is not assigned anywhere, so the arrow throws host::MissingReference before
  // SetPosition is reached.
  void UseMissing() { missing->SetPosition({1, 2, 3}); }
  // Listing the operation is what lets SendMessage find it by name.
  static void Reflect(host::TypeBuilder<Counter>& t) { t.Op("UseMissing", &Counter::UseMissing); }
};

}  // namespace

TEST(Refs, ReadUnsetAfterDestroyAndThrowOnUse) {
  host::testing::World world;
  auto& go = world.Create("Go");
  host::Ref<host::GameObject> ref = &go;
  host::Ref<host::Transform> t = &go.transform();
  host::Destroy(&go);
  // Until this frame ends, the destroyed object still counts as present.
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(ref.get(), nullptr);
  // The transform goes with its object, though only the object was destroyed by name. Testing or
  // reading an unset reference is harmless; only using it throws.
  EXPECT_THROW(t->position(), host::MissingReference);
  // A new object in the freed slot does not revive the old reference.
  auto& other = world.Create("Other");
  EXPECT_FALSE(ref);
  EXPECT_TRUE(host::Ref<host::GameObject>(&other));
  // Nor does the handle alone say it refers to the newcomer; a reference to it does.
  EXPECT_FALSE(ref.Refers(other));
  EXPECT_TRUE(host::Ref<host::GameObject>(&other).Refers(other));
  // A live reference to a different object and an empty reference both answer no.
  EXPECT_FALSE(host::Ref<host::GameObject>(&other).Refers(world.Create("Third")));
  EXPECT_FALSE(host::Ref<host::GameObject>().Refers(other));
}

TEST(Refs, ClassWideInstanceReadsUnsetOnceItsObjectIsGone) {
  host::testing::World world;
  auto& go = world.Create("Manager");
  go.AddComponent<Singleton>();
  EXPECT_TRUE(Singleton::Instance);
  host::Destroy(&go);
  world.Step();
  EXPECT_FALSE(Singleton::Instance);
}

TEST(Guard, ExceptionInOneBehaviourLeavesTheOthersRunning) {
  host::TypeRegistry::Get().Register<Counter>("Counter");
  host::testing::World world;
  auto& bad = world.Create("Bad");
  bad.AddComponent<Thrower>();
  auto& good = world.Create("Good");
  auto* counter = good.AddComponent<Counter>();
  // Three frames must give three updates and three logged errors. The throwing behaviour is called
  // again in the next frame and is not switched off by its failure.
  world.Step(3);
  EXPECT_EQ(counter->updates, 3);
  EXPECT_EQ(world.log().Count("bad update"), 3u);
  EXPECT_TRUE(world.log().Contains("Exception in Bad"));
  EXPECT_TRUE(world.log().Contains("during Update"));
}

TEST(Guard, MissingReferenceBecomesALoggedError) {
  host::TypeRegistry::Get().Register<Counter>("Counter");
  host::testing::World world;
  auto& go = world.Create("User");
  go.AddComponent<Counter>();
  // The exception must not come out of SendMessage: it ends in the log, together with the name of
  // the object.
  go.SendMessage("UseMissing");
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "missing reference"));
  EXPECT_TRUE(world.log().Contains("User"));
}

TEST(EventHook, CallsRunInOrderFailuresAreIsolatedAndGoneTargetsSkipped) {
  host::testing::World world;
  auto& a = world.Create("A");
  auto& b = world.Create("B");
  auto& gone = world.Create("Gone");
  AddRecorder(a, "a");
  AddRecorder(b, "b");
  AddRecorder(gone, "gone");
  const host::TypeInfo* rec = host::TypeRegistry::Get().Find("Recorder");
  // The lines below dereference rec, so the test cannot go on without it.
  ASSERT_NE(rec, nullptr);
  host::EventHook hook;
  hook.AddPersistentCall({&a, rec, rec->FindOp("Ping"), {}});
  // Throws in the middle of the list, so the calls after it show whether the hook carries on.
  hook.AddPersistentCall({&a, rec, rec->FindOp("Fail"), {}});
  hook.AddPersistentCall({&gone, rec, rec->FindOp("Ping"), {}});
  // The stored argument is passed on to Add, which writes it into the journal as b.Add5.
  hook.AddPersistentCall({&b, rec, rec->FindOp("Add"), host::Value::Int(5)});
  const host::TypeInfo* goType = host::TypeRegistry::Get().Find("GameObject");
  // No component type is given because SetActive belongs to the object itself. It comes last, and
  // its effect shows in the journal as b.OnDisable.
  hook.AddPersistentCall({&b, nullptr, goType->FindOp("SetActive"), host::Value::Bool(false)});
  host::Destroy(&gone);
  // Completes the destruction before the journal is cleared, so the calls that gone gets on its
  // way out do not end up in the comparison.
  world.Step();
  Journal().clear();
  hook.Invoke();
  EXPECT_EQ(Journal(), (Calls{"a.Ping", "b.Add5", "b.OnDisable"}));
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "boom"));
  EXPECT_FALSE(b.activeSelf());
}

TEST(Messages, ReachEveryBehaviourWithTheOperationOnActiveObjectsOnly) {
  host::testing::World world;
  auto& root = world.Create("Root");
  auto& child = world.Create("Child", &root);
  auto& hidden = world.Create("Hidden", &root);
  AddRecorder(root, "root");
  AddRecorder(child, "child");
  AddRecorder(hidden, "hidden");
  // Switched off before the clearing, since this writes hidden.OnDisable.
  hidden.SetActive(false);
  Journal().clear();
  root.SendMessage("Add", host::Value::Int(1));
  // SendMessage stays on the object it is called on; BroadcastMessage below goes down to the
  // children too, but leaves out the inactive one.
  EXPECT_EQ(Journal(), (Calls{"root.Add1"}));
  Journal().clear();
  root.BroadcastMessage("Ping");
  EXPECT_EQ(Journal(), (Calls{"root.Ping", "child.Ping"}));
  root.SendMessage("NobodyHasThis");
  // Has to be checked before the next call, because the log keeps its entries and that call
  // reports the same name as an error.
  EXPECT_FALSE(world.log().Contains(host::LogLevel::Error, "NobodyHasThis"));
  root.SendMessage("NobodyHasThis", {}, host::SendMessageOptions::RequireReceiver);
  EXPECT_TRUE(world.log().Contains(host::LogLevel::Error, "NobodyHasThis has no receiver"));
}

TEST(Find, SeesActiveObjectsByNamePathAndTag) {
  host::testing::World world;
  auto& root = world.Create("Root");
  auto& child = world.Create("Child", &root);
  child.SetTag("Player");
  auto& hidden = world.Create("Hidden");
  hidden.SetTag("Player");
  hidden.SetActive(false);
  EXPECT_EQ(host::GameObject::Find("Child"), &child);
  EXPECT_EQ(host::GameObject::Find("Root/Child"), &child);
  EXPECT_EQ(host::GameObject::Find("Hidden"), nullptr);
  // Two objects carry the tag, but the inactive one is left out.
  EXPECT_EQ(host::GameObject::FindGameObjectsWithTag("Player").size(), 1u);
  EXPECT_EQ(host::GameObject::FindWithTag("player"), nullptr);  // tags are case-sensitive
}

TEST(RandomRange, BoundsFollowTheEngineRules) {
  host::testing::World world;
  // Draws many times because one draw says little about bounds. Whole numbers exclude the upper
  // bound, so 14 must not appear, while fractions may reach 1.6.
  for (int i = 0; i < 2000; ++i) {
    int v = host::Random::Range(7, 14);
    ASSERT_GE(v, 7);
    ASSERT_LT(v, 14);
    float f = host::Random::Range(0.8f, 1.6f);
    ASSERT_GE(f, 0.8f);
    ASSERT_LE(f, 1.6f);
  }
  // An empty range gives its lower bound back instead of failing.
  EXPECT_EQ(host::Random::Range(5, 5), 5);
}
