// Order of lifecycle calls across scene start, activation, enabling and destruction.
#include <gtest/gtest.h>

#include "recorder.h"
#include "support/world.h"

using core_test::AddRecorder;
using core_test::Journal;
using Calls = std::vector<std::string>;

namespace {

// Builds objects in a scene that is not live yet, as a scene load does.
struct PendingScene {
  // Must stay declared before scene, whose initialiser uses it; members are initialised in the
  // order of their declaration.
  host::testing::World world;
  host::Scene& scene = world.engine().CreateScene("Pending");
  // An object made here gets no lifecycle call until MakeLive, so tests can still change its
  // components first. Passing false for active creates it switched off, rather than switching it
  // off afterwards.
  host::GameObject& Make(const std::string& name, host::GameObject* parent = nullptr, bool active = true) {
    return world.engine().CreateObjectIn(scene, name, parent ? &parent->transform() : nullptr, active);
  }
};

}  // namespace

TEST(Lifecycle, SceneStartRunsEveryAwakeAndOnEnableBeforeAnyStart) {
  PendingScene s;
  auto& a = s.Make("A");
  auto& b = s.Make("B");
  AddRecorder(a, "a");
  AddRecorder(b, "b");
  auto& disabled = AddRecorder(b, "off");
  // Disabled while the scene is pending. It should still get Awake when the scene goes live, but
  // neither OnEnable nor Start.
  disabled.SetEnabled(false);
  s.Make("Hidden", nullptr, false);
  // Hidden was created last and without a parent, so it is the last root. Its recorder must not
  // appear in either list below.
  AddRecorder(*s.scene.roots().back(), "hidden");
  // The journal is shared by the whole test program and may hold calls from earlier tests.
  Journal().clear();
  s.world.engine().MakeLive(s.scene);
  // Awake and OnEnable run as a pair for each behaviour, a before b, not as one pass of Awake
  // followed by one of OnEnable. Start comes in the next frame.
  EXPECT_EQ(Journal(), (Calls{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "off.Awake"}));
  Journal().clear();
  s.world.Step();
  EXPECT_EQ(Journal(), (Calls{"a.Start", "b.Start"}));
}

struct ActivationCase {
  const char* name;
  // A plain function pointer suffices because the lambdas capture nothing; their auto parameters
  // are deduced from this signature.
  void (*act)(host::GameObject& parent, host::GameObject& child, core_test::Recorder& childRecorder);
  // Covers both the act itself and the frame stepped after it, in order.
  Calls expected;
};

class Activation : public ::testing::TestWithParam<ActivationCase> {};

TEST_P(Activation, CallsFollowTheHierarchy) {
  host::testing::World world;
  auto& parent = world.Create("Parent");
  auto& child = world.Create("Child", &parent);
  AddRecorder(parent, "p");
  auto& c = AddRecorder(child, "c");
  // Lets both recorders get their Start before the journal is cleared, so a Start that shows up
  // later would be a second one and break the comparison.
  world.Step();
  Journal().clear();
  GetParam().act(parent, child, c);
  // Destroyed objects get their calls at the end of a frame, so the destroy cases need this Step.
  world.Step();
  EXPECT_EQ(Journal(), GetParam().expected);
}

// Parents are called before children in each case. When a tree is destroyed, OnDisable runs
// through the whole tree before the first OnDestroy.
INSTANTIATE_TEST_SUITE_P(
    Cases, Activation,
    ::testing::Values(
        ActivationCase{
            "DeactivateParent", [](auto& p, auto&, auto&) { p.SetActive(false); }, {"p.OnDisable", "c.OnDisable"}},
        ActivationCase{"DeactivateAndReactivateParent",
                       [](auto& p, auto&, auto&) {
                         p.SetActive(false);
                         // Both switches happen in the same frame and are not merged: each takes
                         // effect at once and brings its own round of calls.
                         p.SetActive(true);
                       },
                       {"p.OnDisable", "c.OnDisable", "p.OnEnable", "c.OnEnable"}},
        ActivationCase{"ChildInactiveStaysQuietWhenParentReturns",
                       [](auto& p, auto& c, auto&) {
                         c.SetActive(false);
                         p.SetActive(false);
                         // The child was switched off itself, so its parent's return does not
                         // bring it back; only p gets OnEnable.
                         p.SetActive(true);
                       },
                       {"c.OnDisable", "p.OnDisable", "p.OnEnable"}},
        ActivationCase{"DisableBehaviour", [](auto&, auto&, auto& r) { r.SetEnabled(false); }, {"c.OnDisable"}},
        ActivationCase{"DisableThenEnableBehaviourDoesNotStartAgain",
                       [](auto&, auto&, auto& r) {
                         r.SetEnabled(false);
                         r.SetEnabled(true);
                       },
                       {"c.OnDisable", "c.OnEnable"}},
        ActivationCase{"DestroyParentTakesChildren",
                       [](auto& p, auto&, auto&) { host::Destroy(&p); },
                       {"p.OnDisable", "c.OnDisable", "p.OnDestroy", "c.OnDestroy"}},
        ActivationCase{
            "DestroyBehaviourOnly", [](auto&, auto&, auto& r) { host::Destroy(&r); }, {"c.OnDisable", "c.OnDestroy"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Lifecycle, AwakeWaitsForFirstActivation) {
  host::testing::World world;
  auto& go = world.Create("Late");
  go.SetActive(false);
  Journal().clear();
  AddRecorder(go, "late");
  world.Step();
  EXPECT_TRUE(Journal().empty());
  go.SetActive(true);
  // Checked before a frame is stepped: Awake and OnEnable run inside SetActive, while Start waits
  // for the next frame.
  EXPECT_EQ(Journal(), (Calls{"late.Awake", "late.OnEnable"}));
  world.Step();
  EXPECT_EQ(Journal().back(), "late.Start");
}

TEST(Lifecycle, UpdateAndLateUpdateRunEveryFrameAfterStart) {
  host::testing::World world;
  auto& go = world.Create("Go");
  Journal().clear();
  // Added to an active object, so Awake and OnEnable are written during this call, before the two
  // frames bring one Start and two rounds of updates.
  AddRecorder(go, "r", /*updates=*/true);
  world.Step(2);
  EXPECT_EQ(Journal(),
            (Calls{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate", "r.Update", "r.LateUpdate"}));
}

namespace {
// Creates a new object with a recorder during its own Update.
class Spawner : public host::Behaviour {
 public:
  // Without this flag a new object would be created in each frame, and the second frame's journal
  // would show another spawn.
  bool done = false;
  void Update() override {
    if (done) return;
    done = true;
    auto& go = host::Engine::current().CreateGameObject("Spawned");
    AddRecorder(go, "new", true);
    // Written after AddRecorder returns. That Awake and OnEnable stand before it in the journal
    // shows that they ran inside the call.
    core_test::Journal().push_back("spawned");
  }
};
}  // namespace

TEST(Lifecycle, ObjectCreatedDuringAFrameStartsBeforeItsFirstUpdate) {
  host::testing::World world;
  auto& go = world.Create("Spawner");
  go.AddComponent<Spawner>();
  Journal().clear();
  world.Step();  // Spawner starts, then spawns during its first Update
  // The newcomer records updates too, so their absence shows that it takes no part in the frame
  // that created it, not even in LateUpdate.
  EXPECT_EQ(Journal(), (Calls{"new.Awake", "new.OnEnable", "spawned"}));
  Journal().clear();
  world.Step();
  EXPECT_EQ(Journal(), (Calls{"new.Start", "new.Update", "new.LateUpdate"}));
}

TEST(Lifecycle, DestroyTakesEffectAtEndOfFrameAndWithDelayOnGameTime) {
  host::testing::World world;
  auto& now = world.Create("Now");
  auto& later = world.Create("Later");
  host::Ref<host::GameObject> nowRef = &now, laterRef = &later;
  host::Destroy(&now);
  EXPECT_TRUE(nowRef);  // still there in the frame it was destroyed
  host::Destroy(&later, 1.0f);
  world.Step();
  EXPECT_FALSE(nowRef);
  EXPECT_TRUE(laterRef);
  host::Time::SetTimeScale(0);
  // Twice the delay in real time, yet with the scale at 0 none of the game time that the delay
  // counts.
  world.AdvanceReal(2.0);
  EXPECT_TRUE(laterRef);  // game time stood still
  host::Time::SetTimeScale(1);
  world.AdvanceGame(1.0);
  // One frame more, so the check does not hang on the exact frame in which the delay runs out.
  world.Step();
  EXPECT_FALSE(laterRef);
}

TEST(Lifecycle, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
  struct Holder : host::Behaviour {
    host::Ref<host::GameObject> target;
    int count = 0;
    static void Reflect(host::TypeBuilder<Holder>& t) {
      t.Field("target", &Holder::target).Field("count", &Holder::count);
    }
  };
  // The copy is judged by the two fields named in Reflect, so the type is registered before any
  // object uses it.
  host::TypeRegistry::Get().Register<Holder>("Holder");
  host::testing::World world;
  auto& outside = world.Create("Outside");
  auto& original = world.Create("Original");
  auto& child = world.Create("Child", &original);
  auto* inner = original.AddComponent<Holder>();
  // Points inside the tree being copied, so the clone's field must lead to the clone's own child.
  inner->target = &child;
  inner->count = 7;
  auto* outer = child.AddComponent<Holder>();
  // Points outside the tree. There is no copy of it to point to, so the clone must keep the same
  // target.
  outer->target = &outside;

  host::GameObject& copy = host::Instantiate(original);
  EXPECT_EQ(copy.name(), "Original(Clone)");
  auto* copiedInner = copy.GetComponent<Holder>();
  ASSERT_NE(copiedInner, nullptr);
  EXPECT_EQ(copiedInner->count, 7);
  EXPECT_EQ(copiedInner->target.get(), &copy.transform().GetChild(0)->gameObject());
  EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<Holder>()->target.get(), &outside);
}

TEST(Lifecycle, DontDestroyOnLoadKeepsObjectAcrossSceneUnload) {
  host::testing::World world;
  auto& kept = world.Create("Kept");
  auto& gone = world.Create("Gone");
  host::Ref<host::GameObject> keptRef = &kept, goneRef = &gone;
  host::DontDestroyOnLoad(kept);
  world.engine().UnloadScene(world.scene());
  EXPECT_TRUE(keptRef);
  // No frame is stepped: unloading a scene removes its objects during the call, unlike Destroy,
  // which waits for the end of the frame.
  EXPECT_FALSE(goneRef);
  EXPECT_EQ(host::GameObject::Find("Kept"), &kept);
}
