// Trigger relays, the counting trigger and the progress display, on the real physics world.
#include <gtest/gtest.h>

#include "game/register_types.h"
#include "game/story/another_trigger_event.h"
#include "game/story/event_script.h"
#include "game/story/on_trigger_envent.h"
#include "game/story/progress_tracker.h"
#include "host/physics/box_collider.h"
#include "host/physics/rigidbody.h"
#include "host/physics/sphere_collider.h"
#include "host/prefs/player_prefs.h"
#include "support/world.h"

namespace {

// A behaviour that counts calls of its one operation, to observe hooks.
class HookProbe : public host::Behaviour {
 public:
  // Tests compare this with an expected number of calls, so a hook that fires twice fails just as
  // one that never fires.
  int calls = 0;
  void Hit() { ++calls; }
  // Publishes Hit under a name, which is how Wire finds it in the type registry.
  static void Reflect(host::TypeBuilder<HookProbe>& t) { t.Op("Hit", &HookProbe::Hit); }
};

// The members depend on their order: the world makes the probe's object, and the probe is then
// added to that object.
struct TriggerWorld {
  host::testing::World world;
  host::GameObject& probeObject = world.Create("Probe");
  // A reference must be bound during construction, so the lambda does the set-up in place: the
  // types are registered first, then the component is added. Wire relies on this registration for
  // its lookup.
  HookProbe& probe = [this]() -> HookProbe& {
    RegisterGameTypes();
    host::TypeRegistry::Get().Register<HookProbe>("HookProbe");
    return *probeObject.AddComponent<HookProbe>();
  }();

  // Adds a persistent call, made of target object, type, operation and no arguments, instead of a
  // C++ listener. This exercises dispatch through the reflected operation.
  void Wire(host::EventHook& hook) {
    const host::TypeInfo* t = host::TypeRegistry::Get().Find("HookProbe");
    hook.AddPersistentCall({&probeObject, t, t->FindOp("Hit"), {}});
  }
  host::GameObject& Volume(const std::string& name, const host::Vector3& at) {
    auto& go = world.Create(name);
    go.transform().SetPosition(at);
    auto* box = go.AddComponent<host::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    return go;
  }
  // The kinematic body without gravity stays wherever a test puts it, so overlaps begin and end
  // only through the test's own moves.
  host::GameObject& Mover(const std::string& tag, const host::Vector3& at) {
    auto& go = world.Create("Mover");
    go.SetTag(tag);
    go.transform().SetPosition(at);
    go.AddComponent<host::SphereCollider>();
    auto* body = go.AddComponent<host::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    return go;
  }
  // Setting the position raises no callback by itself. The steps let physics find the new overlaps
  // and deliver enter and exit before the caller checks its counts.
  void MoveTo(host::GameObject& go, const host::Vector3& p) {
    go.transform().SetPosition(p);
    world.Step(3);
  }
};

}  // namespace

struct TagCase {
  const char* tag;
  int enters;
};

class TriggerTag : public ::testing::TestWithParam<TagCase> {};

TEST_P(TriggerTag, EnterNeedsTheExactTagAndExitFiresForAnyone) {
  TriggerWorld w;
  auto& volume = w.Volume("Volume", {0, 0, 0});
  auto* relay = volume.AddComponent<OnTriggerEnvent>();
  relay->otherTag = "Player";
  w.Wire(relay->OnTriggerEnterEvent);
  HookProbe exits;
  int exitCalls = 0;
  // Exits are counted by a separate listener, so they cannot be mistaken for the enters that reach
  // the probe.
  relay->OnTriggerExitEvent.AddListener([&] { ++exitCalls; });
  auto& mover = w.Mover(GetParam().tag, {10, 0, 0});
  w.world.Step(2);
  w.MoveTo(mover, {0, 0, 0});
  EXPECT_EQ(w.probe.calls, GetParam().enters);
  // Leaving must raise the exit event in each case, including those where the enter was refused
  // for its tag.
  w.MoveTo(mover, {10, 0, 0});
  EXPECT_EQ(exitCalls, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, TriggerTag,
                         ::testing::Values(TagCase{"Player", 1}, TagCase{"player", 0}, TagCase{"Enemy", 0}),
                         [](const auto& info) { return std::string(info.param.tag); });

// The triggers and the tracker meet only through the "TriggerCounter" preference: each volume adds
// to it once, and the tracker turns it into a fraction of its total, a fill and a label.
TEST(AnotherTriggerEvent, CountsOnceAndTheTrackerCompletesOnce) {
  TriggerWorld w;
  std::vector<host::GameObject*> volumes;
  for (int i = 0; i < 4; ++i) {
    auto& v = w.Volume("Check" + std::to_string(i), {static_cast<float>(i) * 10, 0, 0});
    v.AddComponent<AnotherTriggerEvent>()->otherTag = "Player";
    volumes.push_back(&v);
  }
  // A leftover 9 would already exceed the total of 3, so completion would come before any volume
  // was touched. The triggers must clear it as they start.
  host::PlayerPrefs::SetInt("TriggerCounter", 9);  // a previous scene's count
  auto& ui = w.world.Create("Progress");
  auto* bar = ui.AddComponent<host::Image>();
  auto& labelObject = w.world.Create("Label", &ui);
  auto* label = labelObject.AddComponent<host::Text>();
  auto* tracker = ui.AddComponent<ProgressTracker>();
  tracker->total = 3;
  tracker->filler = bar;
  tracker->percentageTxt = label;
  w.Wire(tracker->OnProgressCompleteEvent);
  // At height 50 the player is clear of all the volumes, so the first steps count nothing.
  auto& player = w.Mover("Player", {5, 50, 0});
  w.world.Step(2);
  EXPECT_EQ(host::PlayerPrefs::GetInt("TriggerCounter"), 0);  // reset by the triggers

  // Four volumes against a total of 3 take progress past the end: 4 / 3 is shown as 133.3333, not
  // held at 100.
  const char* labels[] = {"33.33334", "66.66667", "100", "133.3333"};
  for (int i = 0; i < 4; ++i) {
    w.MoveTo(player, {static_cast<float>(i) * 10, 0, 0});
    // Moving up and aside ends the overlap, which makes the following move a true second entry and
    // not a continued stay.
    w.MoveTo(player, {static_cast<float>(i) * 10 + 5, 50, 0});
    w.MoveTo(player, {static_cast<float>(i) * 10, 0, 0});  // a second pass does not count
    EXPECT_EQ(host::PlayerPrefs::GetInt("TriggerCounter"), i + 1);
    EXPECT_EQ(label->text, labels[i]);
  }
  EXPECT_FLOAT_EQ(bar->fillAmount, 4.0f / 3.0f);
  // Completion fires when the count reaches 3 and must not fire again at 4.
  EXPECT_EQ(w.probe.calls, 1);
}

TEST(ProgressTracker, FormatsLikeTheGameShowsIt) {
  EXPECT_EQ(ProgressTracker::FormatPercent(25.0f), "25");
  // Seven significant digits are kept. A float third times 100 lands slightly above the exact
  // value, so the last digit is 4, not 3. Whole numbers print without a decimal point.
  EXPECT_EQ(ProgressTracker::FormatPercent(1.0f / 3.0f * 100.0f), "33.33334");
  EXPECT_EQ(ProgressTracker::FormatPercent(4.0f / 3.0f * 100.0f), "133.3333");
  EXPECT_EQ(ProgressTracker::FormatPercent(100.0f), "100");
}

TEST(ProgressTracker, ZeroTotalShowsZeroAndNeverCompletes) {
  TriggerWorld w;
  auto& ui = w.world.Create("Progress");
  auto* bar = ui.AddComponent<host::Image>();
  auto* label = ui.AddComponent<host::Text>();
  auto* tracker = ui.AddComponent<ProgressTracker>();
  tracker->filler = bar;
  tracker->percentageTxt = label;
  w.Wire(tracker->OnProgressCompleteEvent);
  // The total is left at its default of 0, so a count of 2 would mean a division by zero. The
  // tracker shows "0" instead and reports the total once over three frames.
  host::PlayerPrefs::SetInt("TriggerCounter", 2);
  w.world.Step(3);
  EXPECT_EQ(label->text, "0");
  EXPECT_EQ(w.probe.calls, 0);
  EXPECT_EQ(w.world.log().Count("total must be above 0"), 1u);
}

// A tracker missing its bar, its label or both still counts and completes, with one error line
// per missing reference however many frames run.
struct MissingDisplayCase {
  const char* name;
  bool bar;
  bool label;
};

class ProgressTrackerMissingDisplay : public ::testing::TestWithParam<MissingDisplayCase> {};

TEST_P(ProgressTrackerMissingDisplay, StillCountsAndFiresOnce) {
  const MissingDisplayCase& c = GetParam();
  TriggerWorld w;
  auto& ui = w.world.Create("Progress");
  auto* tracker = ui.AddComponent<ProgressTracker>();
  tracker->total = 2;
  host::Image* bar = c.bar ? ui.AddComponent<host::Image>() : nullptr;
  host::Text* label = c.label ? ui.AddComponent<host::Text>() : nullptr;
  tracker->filler = bar;
  tracker->percentageTxt = label;
  w.Wire(tracker->OnProgressCompleteEvent);
  // One of two gives 0.5 and no completion; the later write of 2 gives 1.0. Five frames after each
  // write show that an unchanged count does not fire the event again.
  host::PlayerPrefs::SetInt("TriggerCounter", 1);
  w.world.Step(5);
  EXPECT_FLOAT_EQ(tracker->percentage, 0.5f);
  EXPECT_EQ(w.probe.calls, 0);
  host::PlayerPrefs::SetInt("TriggerCounter", 2);
  w.world.Step(5);
  EXPECT_FLOAT_EQ(tracker->obtain, 2.0f);
  EXPECT_EQ(w.probe.calls, 1);
  if (bar) {
    EXPECT_FLOAT_EQ(bar->fillAmount, 1.0f);
  }
  if (label) {
    EXPECT_EQ(label->text, "100");
  }
  EXPECT_EQ(w.world.log().Count("'filler' is not set"), c.bar ? 0u : 1u);
  EXPECT_EQ(w.world.log().Count("'percentageTxt' is not set"), c.label ? 0u : 1u);
  // Counting by level as well as by message catches extra errors with any other wording. "Neither"
  // allows two lines, the other rows one.
  size_t errors = 0;
  for (const auto& line : w.world.log().Lines()) errors += line.level == host::LogLevel::Error;
  EXPECT_EQ(errors, (c.bar ? 0u : 1u) + (c.label ? 0u : 1u));  // no per-frame missing-reference lines
}

INSTANTIATE_TEST_SUITE_P(Cases, ProgressTrackerMissingDisplay,
                         ::testing::Values(MissingDisplayCase{"NoBar", false, true},
                                           MissingDisplayCase{"NoLabel", true, false},
                                           MissingDisplayCase{"Neither", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EventScript, FiresItsHooksEveryTimeItIsEnabledOrDisabled) {
  TriggerWorld w;
  auto& go = w.world.Create("Scripted");
  auto* script = go.AddComponent<EventScript>();
  int enables = 0, disables = 0;
  script->OnEnableEvent.AddListener([&] { ++enables; });
  script->OnDisableEvent.AddListener([&] { ++disables; });
  // Each pass switches the object off and on again, so both counters must reach 3 and the object
  // ends up active.
  for (int i = 0; i < 3; ++i) {
    go.SetActive(false);
    go.SetActive(true);
  }
  EXPECT_EQ(enables, 3);  // listeners were added after the first enable
  EXPECT_EQ(disables, 3);
  w.Wire(script->OnCustomEvent);
  script->DoSomeThing();
  EXPECT_EQ(w.probe.calls, 1);
}
