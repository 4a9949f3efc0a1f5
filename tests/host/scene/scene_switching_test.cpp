// Switching scenes: next-frame loads, the build list, asynchronous loads and kept objects.
#include <gtest/gtest.h>

#include "scene_fixture.h"

using scene_test::Journal;
using scene_test::SceneWorld;
using Calls = std::vector<std::string>;

namespace {

// Order in build.yaml decides the build index, so First is 0 and Second is 1. Each scene holds one
// object, and its Probe label starts that object's journal entries, which lets a test tell
// "one.OnDestroy" from "two.Awake".
void WriteTwoScenes(SceneWorld& w) {
  w.Write("build.yaml", "scenes: [First, Second]\n");
  w.Write("scenes/First.yaml", "objects:\n  - name: One\n    components: [{Probe: {label: one}}]\n");
  w.Write("scenes/Second.yaml", "objects:\n  - name: Two\n    components: [{Probe: {label: two}}]\n");
}

TEST(SceneSwitching, LoadSceneTakesEffectAtTheStartOfTheNextFrame) {
  SceneWorld w;
  WriteTwoScenes(w);
  w.scenes().LoadScene(0);
  w.world.Step();
  ASSERT_EQ(w.engine().activeScene()->name(), "First");
  EXPECT_EQ(w.engine().activeScene()->buildIndex(), 0);
  // Drops the calls First made while starting, so the exact comparison below sees only the switch.
  Journal().clear();

  host::SceneManager::LoadScene("Second");
  EXPECT_EQ(w.engine().activeScene()->name(), "First");  // nothing changes before the next frame
  EXPECT_TRUE(Journal().empty());
  w.world.Step();
  EXPECT_EQ(host::SceneManager::GetActiveScene()->name(), "Second");
  EXPECT_EQ(w.engine().activeScene()->buildIndex(), 1);
  // The order matters as much as the calls: the old scene is disabled and destroyed before the new
  // one wakes, and Start already runs in the same step.
  EXPECT_EQ(Journal(), (Calls{"one.OnDisable", "one.OnDestroy", "two.Awake", "two.OnEnable", "two.Start"}));
  EXPECT_EQ(w.Find("One"), nullptr);
}

TEST(SceneSwitching, ANameOrIndexOutsideTheBuildIsALoggedErrorAndTheSceneKeepsRunning) {
  SceneWorld w;
  WriteTwoScenes(w);
  // Missing is listed but gets no scene file, which separates "not in the build" from "listed but
  // unreadable". Index 7 lies past the three entries.
  w.Write("build.yaml", "scenes: [First, Second, Missing]\n");
  w.scenes().LoadScene("First");
  w.world.Step();
  Journal().clear();
  EXPECT_FALSE(w.scenes().LoadScene("Nowhere"));
  EXPECT_FALSE(w.scenes().LoadScene(7));
  // A refused asynchronous load still returns an operation, already done and failed, so a caller
  // that polls isDone does not wait forever.
  auto op = host::SceneManager::LoadSceneAsync("Nowhere");
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  // Listed, but its file is missing: reported when the switch is due, the scene stays.
  EXPECT_TRUE(w.scenes().LoadScene("Missing"));
  w.world.Step(3);
  EXPECT_EQ(w.engine().activeScene()->name(), "First");
  // An empty journal proves that First was not torn down before the missing file was noticed.
  EXPECT_TRUE(Journal() == (Calls{}));
  EXPECT_TRUE(w.world.Logged("Scene 'Nowhere' couldn't be loaded because it is not in the build"));
  EXPECT_TRUE(w.world.Logged("build index 7"));
  EXPECT_TRUE(w.world.Logged("Scene 'Missing' could not be loaded"));
  EXPECT_TRUE(w.world.Logged("scenes/Missing.yaml"));
}

TEST(SceneSwitching, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneWorld w;
  WriteTwoScenes(w);
  w.scenes().LoadScene("First");
  w.world.Step();
  auto op = host::SceneManager::LoadSceneAsync("Second");
  // Set before the first step, so there is no frame in which the load could activate.
  op->allowSceneActivation = false;
  float last = 0;
  for (int i = 0; i < 20; ++i) {
    w.world.Step();
    EXPECT_GE(op->progress(), last);  // never goes back
    last = op->progress();
  }
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_EQ(w.engine().activeScene()->name(), "First");
  EXPECT_NE(w.Find("One"), nullptr);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "two.Awake"), 0);  // built, not woken

  op->allowSceneActivation = true;
  // One step is enough, because the objects were already built while activation was held back.
  w.world.Step();
  EXPECT_TRUE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(w.engine().activeScene()->name(), "Second");
  EXPECT_EQ(w.Find("One"), nullptr);
  ASSERT_NE(w.Find("Two"), nullptr);
}

TEST(SceneSwitching, AsyncLoadSpreadsALargeSceneOverFramesOnStepBudget) {
  SceneWorld w;
  std::string text = "objects:\n";
  for (int i = 0; i < 1000; ++i) text += "  - {name: O" + std::to_string(i) + ", components: [{Probe: {count: 1}}]}\n";
  w.Write("scenes/Big.yaml", text);
  w.scenes().SetBuildList({"Big"});
  // The frame count below is exact only while the step budget, not the time slice, ends each
  // frame's work.
  w.scenes().SetAsyncPolicy({.sliceMilliseconds = 6, .stepsPerFrame = 500});
  auto op = w.scenes().LoadSceneAsync("Big");
  int frames = 0;
  // The limit of 100 frames turns a load that never finishes into a failed expectation instead of
  // a hang.
  while (!op->isDone() && frames < 100) {
    w.world.Step();
    ++frames;
  }
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(frames, 4);  // 2000 steps at 500 a frame, activation with the last slice
  EXPECT_EQ(w.engine().activeScene()->objectCount(), 1000u);
}

TEST(SceneSwitching, AKeptObjectStaysSingleAcrossTwoLoads) {
  SceneWorld w;
  w.Write("build.yaml", "scenes: [Menu, Other]\n");
  w.Write("scenes/Menu.yaml", "objects:\n  - name: Ads\n    components: [Keeper]\n  - name: Title\n");
  w.Write("scenes/Other.yaml", "objects:\n  - name: Field\n");
  // Menu comes round twice, so its file describes a second Ads object while the first is still
  // kept.
  for (const char* s : {"Menu", "Other", "Menu"}) {
    w.scenes().LoadScene(s);
    w.world.Step(2);
  }
  int keepers = 0;
  // Looks through all the engine's scenes because the kept object is not in the active one. Object
  // slots may be null.
  for (auto& scene : w.engine().scenes())
    for (auto& go : scene->objects())
      if (go && go->GetComponent<scene_test::Keeper>()) ++keepers;
  EXPECT_EQ(keepers, 1);
  ASSERT_TRUE(scene_test::Keeper::instance);
  EXPECT_EQ(scene_test::Keeper::instance->gameObject().scene(), &w.engine().persistentScene());
  EXPECT_TRUE(scene_test::Keeper::instance->gameObject().activeInHierarchy());
  EXPECT_NE(w.Find("Title"), nullptr);
}

TEST(SceneSwitching, ALaterLoadSceneReplacesAnAsyncLoadInFlight) {
  SceneWorld w;
  WriteTwoScenes(w);
  auto op = w.scenes().LoadSceneAsync("Second");
  op->allowSceneActivation = false;
  w.world.Step(3);
  w.scenes().LoadScene("First");
  w.world.Step();
  EXPECT_TRUE(op->isDone());
  // The replaced operation ends as done and failed, although its activation was never allowed.
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(w.engine().activeScene()->name(), "First");
  EXPECT_EQ(w.engine().FindScene("Second"), nullptr);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "two.OnDestroy"), 0);  // never woke
}

}  // namespace
