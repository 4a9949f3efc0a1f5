// Scene, prefab and resource files: what loads, and every kind of authoring error with its place.
#include <gtest/gtest.h>

#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "scene_fixture.h"

using scene_test::Journal;
using scene_test::Probe;
using scene_test::SceneWorld;

namespace {

// Player comes first and refers to Door and Door/Hinge, which follow it, so references can only be
// resolved once all objects exist. Hinge starts inactive to show that its fields are still set
// while its lifecycle calls stay away.
const char* kLevel = R"(scene: Level
objects:
  - name: Player
    tag: Player
    layer: 3
    transform: {position: [1, 2, 3], rotation: [0, 90, 0], scale: [2, 2, 2]}
    components:
      - Probe:
          label: player
          count: 7
          speed: 2.5
          flag: true
          offset: {x: 1, z: -1}
          target: Door/Hinge            # declared later in the file
          point: Door                   # a component field takes the object's Transform
          buddy: {object: Door/Hinge, component: Probe}
          items: [Door, Door/Hinge]
          onHit:
            - {target: Door/Hinge, component: Probe, op: AddCount, arg: 5}
            - {target: Door, op: SetActive, arg: false}
  - name: Door
    active: true
    children:
      - name: Hinge
        active: false
        components:
          - Probe: {label: hinge}
)";

TEST(SceneLoading, BuildsObjectsComponentsAndReferencesThenWakesThem) {
  SceneWorld w;
  w.Write("scenes/Level.yaml", kLevel);
  // The list holds the bare name "Level", while the file is scenes/Level.yaml under the assets
  // folder.
  w.scenes().SetBuildList({"Level"});
  ASSERT_TRUE(w.scenes().LoadScene("Level"));
  // The objects are examined after one step, by which time Start has run too, as the journal check
  // below relies on.
  w.world.Step();
  ASSERT_EQ(w.engine().activeScene()->name(), "Level");
  host::GameObject* player = w.Find("Player");
  host::GameObject* hinge = w.Find("Door/Hinge");
  ASSERT_TRUE(player && hinge);
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 3);
  EXPECT_EQ(player->transform().localPosition(), host::Vector3(1, 2, 3));
  EXPECT_NEAR(player->transform().localEulerAngles().y, 90, 1e-3);
  EXPECT_EQ(player->transform().localScale(), host::Vector3(2, 2, 2));
  EXPECT_FALSE(hinge->activeSelf());

  auto* p = player->GetComponent<Probe>();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->count, 7);
  EXPECT_FLOAT_EQ(p->speed, 2.5f);
  EXPECT_TRUE(p->flag);
  // The file gives only x and z, so y must be 0.
  EXPECT_EQ(p->offset, host::Vector3(1, 0, -1));
  EXPECT_EQ(p->target.get(), hinge);
  // The file says just "Door", but the field holds a Transform, so the reference resolves to that
  // object's transform.
  EXPECT_EQ(p->point.get(), &w.Find("Door")->transform());
  EXPECT_EQ(p->buddy.get(), hinge->GetComponent<Probe>());
  ASSERT_EQ(p->items.size(), 2u);
  EXPECT_EQ(p->items[1].get(), hinge);

  // Awake and OnEnable for the active object only, its Start in the first frame.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"player.Awake", "player.OnEnable", "player.Start"}));

  // Runs both entries of the list. AddCount(5) takes the hinge's count from 0 to 5 although the
  // hinge is inactive, and SetActive(false) turns the door off.
  p->onHit.Invoke();
  EXPECT_EQ(hinge->GetComponent<Probe>()->count, 5);
  EXPECT_FALSE(w.Find("Door")->activeSelf());
}

TEST(SceneLoading, PrefabInstancesCloneTheTemplateAndApplyOverrides) {
  SceneWorld w;
  // The probe's target is written as Guard/Gun, using the prefab's own root name. It must still be
  // found in instances that are renamed.
  w.Write("prefabs/Guard.yaml", R"(root:
  name: Guard
  components:
    - Probe: {label: guard, count: 1, target: Guard/Gun}
  children:
    - name: Gun
      components:
        - Probe: {label: gun, speed: 4}
)");
  // The override in Guard_A points at Guard_B, which is declared after it, so overrides too may
  // refer forward.
  w.Write("scenes/Yard.yaml", R"(objects:
  - prefab: Guard
    name: Guard_A
    transform: {position: [5, 0, 0]}
    overrides:
      - object: Gun
        components:
          - Probe: {speed: 9, target: Guard_B}
  - prefab: Guard
    name: Guard_B
    active: false
)");
  w.scenes().SetBuildList({"Yard"});
  w.scenes().LoadScene("Yard");
  w.world.Step();
  host::GameObject* a = w.Find("Guard_A");
  host::GameObject* b = w.Find("Guard_B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->transform().localPosition(), host::Vector3(5, 0, 0));
  EXPECT_FALSE(b->activeSelf());
  auto* gunA = w.Find("Guard_A/Gun")->GetComponent<Probe>();
  // The override replaces the prefab's 4 with 9, for this instance only.
  EXPECT_FLOAT_EQ(gunA->speed, 9);
  EXPECT_EQ(gunA->target.get(), b);
  // The template's own reference points into each clone, not at the template.
  EXPECT_EQ(a->GetComponent<Probe>()->target.get(), w.Find("Guard_A/Gun"));
  EXPECT_FLOAT_EQ(w.Find("Guard_B/Gun")->GetComponent<Probe>()->speed, 4);
  // The template never wakes: only the active instance's two probes did.
  int awakes = 0;
  // Each match adds 1, since a bool counts as 0 or 1 in the sum.
  for (auto& line : Journal()) awakes += line.ends_with(".Awake");
  // Guard_A wakes its own probe and the one on its Gun. Guard_B is inactive and adds none.
  EXPECT_EQ(awakes, 2);
  host::GameObject* templ = w.scenes().prefabs().Loaded("Guard");
  ASSERT_TRUE(templ);
  EXPECT_TRUE(templ->isTemplate());
  // Still 4, so the override was applied to the clone and not written back into the shared
  // template.
  EXPECT_FLOAT_EQ(templ->transform().Find("Gun")->gameObject().GetComponent<Probe>()->speed, 4);
}

// One mistake and everything its report must contain. objectPath lists the parents, such as "A/B",
// and is empty when the text cannot be parsed and no object is known.
struct ErrorCase {
  const char* what;
  const char* text;
  int line, column;
  const char* objectPath;
  const char* fragment;
};

class SceneErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(SceneErrors, AreReportedWithFileLineColumnAndObjectPath) {
  const ErrorCase& c = GetParam();
  SceneWorld w;
  // Needed by the override case: Box exists but has no child called Lid. The other cases ignore
  // it.
  w.Write("prefabs/Box.yaml", "root: {name: Box, components: [Probe]}\n");
  auto doc = host::SceneDocument::FromText(c.text, "Broken.yaml", host::DocumentKind::Scene);
  host::LoadErrors errors;
  // A syntax error leaves nothing to build, so its error is taken from the document. Any other
  // text goes through the builder, which has the engine and the prefabs that FromText is not
  // given.
  if (doc->readable) {
    host::Scene& scene = w.engine().CreateScene("Broken");
    host::SceneBuilder builder(w.engine(), doc, scene, &w.scenes().prefabs());
    builder.RunToEnd();
    errors = builder.errors();
  } else {
    errors = doc->errors;
  }
  // Exactly one, so a mistake may not set off follow-up errors. The message tests for an empty
  // list first, because errors[0] would not exist when no error was reported.
  ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no error" : errors[0].ToString() + " ...");
  const host::LoadError& e = errors[0];
  EXPECT_EQ(e.where.line, c.line) << e.ToString();
  EXPECT_EQ(e.where.column, c.column) << e.ToString();
  EXPECT_EQ(e.objectPath, c.objectPath) << e.ToString();
  EXPECT_NE(e.message.find(c.fragment), std::string::npos) << e.ToString();
  // rfind with position 0 demands that the text starts with the place, for example
  // "Broken.yaml:4:24:".
  EXPECT_EQ(e.ToString().rfind("Broken.yaml:" + std::to_string(c.line) + ":" + std::to_string(c.column) + ":", 0), 0u)
      << e.ToString();
}

// Most places are those of the faulty value: in "      - Probe: {cuont: 3}" the key starts at
// column 17 but the 3 at column 24 is reported. The unclosed bracket is noticed only when the text
// ends, hence 4:1, and a missing override child is reported at the opening brace of its entry.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneErrors,
    ::testing::Values(
        ErrorCase{"yaml syntax", "objects:\n  - name: A\n    components: [Probe\n", 4, 1, "", "YAML syntax error"},
        ErrorCase{"unknown component",
                  "objects:\n  - name: A\n    children:\n      - name: B\n        components: [Nope]\n", 5, 22, "A/B",
                  "unknown component type 'Nope'"},
        ErrorCase{"unknown field", "objects:\n  - name: A\n    components:\n      - Probe: {cuont: 3}\n", 4, 24, "A",
                  "unknown field 'cuont' on Probe"},
        ErrorCase{"wrong value type", "objects:\n  - name: A\n    components:\n      - Probe: {count: lots}\n", 4, 24,
                  "A", "Probe.count: wrong value type: expected int"},
        ErrorCase{"unresolved object", "objects:\n  - name: A\n    components:\n      - Probe: {target: Nowhere}\n", 4,
                  25, "A", "unresolved reference: no object 'Nowhere'"},
        ErrorCase{"missing component on target",
                  "objects:\n  - name: A\n    components:\n      - Probe: {buddy: B}\n  - name: B\n", 4, 24, "A",
                  "'B' has no Probe component"},
        ErrorCase{"unresolved prefab", "objects:\n  - prefab: Ghost\n", 2, 13, "Ghost", "prefab 'Ghost'"},
        ErrorCase{"unknown operation",
                  "objects:\n  - name: A\n    components:\n      - Probe:\n          onHit: [{target: A, component: "
                  "Probe, op: Jump}]\n",
                  5, 53, "A", "unknown operation 'Jump' on Probe"},
        ErrorCase{"wrong argument type",
                  "objects:\n  - name: A\n    components:\n      - Probe:\n          onHit: [{target: A, component: "
                  "Probe, op: AddCount, arg: many}]\n",
                  5, 68, "A", "expected int"},
        ErrorCase{"unknown object key", "objects:\n  - name: A\n    colour: red\n", 3, 13, "A", "unknown key 'colour'"},
        ErrorCase{"override of a missing child",
                  "objects:\n  - prefab: Box\n    overrides:\n      - {object: Lid, active: false}\n", 4, 9, "Box",
                  "has no object 'Lid'"}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

TEST(SceneLoading, AFaultyFieldIsSkippedAndTheRestOfTheSceneStillLoads) {
  SceneWorld w;
  // The bad count stands between two good fields, so speed shows that reading goes on after the
  // fault, and B shows that later objects are built too.
  w.Write("scenes/Half.yaml",
          "objects:\n  - name: A\n    components:\n      - Probe: {label: a, count: x, speed: 3}\n  - name: B\n");
  w.scenes().SetBuildList({"Half"});
  w.scenes().LoadScene("Half");
  w.world.Step();
  ASSERT_TRUE(w.Find("A") && w.Find("B"));
  EXPECT_FLOAT_EQ(w.Find("A")->GetComponent<Probe>()->speed, 3);
  // The logged path is relative to the assets folder, and column 34 is where the x stands.
  EXPECT_TRUE(w.world.Logged("scenes/Half.yaml:4:34: A: Probe.count: wrong value type"))
      << w.world.log().Lines()[0].text;
}

TEST(Resources, LoadsATypedSettingsAssetAndRetriesAfterAMiss) {
  SceneWorld w;
  // Asked for before the file exists. The miss must not be remembered, because the same name has
  // to load once the file is written below.
  EXPECT_EQ(host::Resources::Load<scene_test::Bank>("PlayerBank"), nullptr);
  w.Write("prefabs/Hero.yaml", "root: {name: Hero}\n");
  w.Write("resources/PlayerBank.yaml", "type: Bank\nfields: {coins: 40, playerObject: {prefab: Hero}}\n");
  w.Write("resources/Audio.yaml", "type: OtherSettings\nfields: {volume: 0.5}\n");
  auto* bank = host::Resources::Load<scene_test::Bank>("PlayerBank");
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(bank->coins, 40);
  // The reference is to the loaded prefab template itself, not to an instance in a scene.
  EXPECT_EQ(bank->playerObject.get(), w.scenes().prefabs().Loaded("Hero"));
  EXPECT_EQ(host::Resources::Load<scene_test::Bank>("PlayerBank"), bank);  // kept once loaded
  EXPECT_EQ(host::Resources::Load<scene_test::Bank>("Audio"), nullptr);    // another kind
  // The failed request for the wrong type just before must not spoil the asset for a request with
  // the right one.
  EXPECT_NE(host::Resources::Load<scene_test::OtherSettings>("Audio"), nullptr);
  EXPECT_EQ(host::Resources::Load<scene_test::Bank>("../outside"), nullptr);
}

}  // namespace
