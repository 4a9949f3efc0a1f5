// Finding running objects by path and resolving hand-written references: the developer tools
// search the live scenes; scenarios also look into an active scene that is still loading.
#include "host/devtools/live_objects.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/game_object.h"
#include "host/core/transform.h"
#include "host/physics/box_collider.h"
#include "host/scene/scene.h"
#include "host/scene/yaml_reader.h"
#include "support/case_name.h"
#include "support/world.h"

namespace {

// Uses EXPECT, as ASSERT cannot stand in a function that returns a value. After a parse error the
// test goes on with the node as it is.
host::DataNode Yaml(const std::string& text) {
  host::DataNode node;
  std::string error;
  EXPECT_TRUE(host::ReadYamlText(text, "ref", node, error)) << error;
  return node;
}

struct ReferenceCase {
  const char* name;
  const char* yaml;      // the reference as a designer writes it
  bool wantCollider;     // asked for a BoxCollider field (else a GameObject field)
  const char* resolves;  // "object", "collider" or "" (null)
  const char* error;     // the first problem reported, "" for none
};

class ReferenceTest : public ::testing::TestWithParam<ReferenceCase> {};

// Resolves each reference against the same small tree: Root holds Child, which has a BoxCollider,
// and Bare, which has none. Bare tells a missing component from a missing object.
TEST_P(ReferenceTest, ResolvesOrSaysWhatIsWrong) {
  const ReferenceCase& c = GetParam();
  host::testing::World world;
  host::GameObject& root = world.Create("Root");
  host::GameObject& child = world.Create("Child", &root);
  auto& collider = world.Add<host::BoxCollider>(child);
  world.Create("Bare", &root);

  host::LiveFieldContext context(world.engine());
  const host::DataNode node = Yaml(c.yaml);
  // The type asked for decides what a plain path gives: `Root/Child` is the object for a
  // GameObject field and its collider for a BoxCollider field. A reference that names a component
  // gives that component even when a GameObject was asked for.
  host::Object* got = context.Resolve(node, c.wantCollider ? typeid(host::BoxCollider) : typeid(host::GameObject));
  const std::string resolves = c.resolves;
  if (resolves == "object")
    EXPECT_EQ(got, &child);
  else if (resolves == "collider")
    EXPECT_EQ(got, &collider);
  else
    EXPECT_EQ(got, nullptr);
  // Checked for successes too, which must leave the error empty.
  EXPECT_EQ(context.error(), c.error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReferenceTest,
    ::testing::Values(
        ReferenceCase{"Path", "Root/Child", false, "object", ""},
        ReferenceCase{"PathToAComponentField", "Root/Child", true, "collider", ""},
        ReferenceCase{"ObjectAndComponent", "{object: Root/Child, component: BoxCollider}", false, "collider", ""},
        ReferenceCase{"NoSuchObject", "Root/Nobody", false, "", "no object 'Root/Nobody' in the running scenes"},
        ReferenceCase{"EmptyPath", "''", false, "", "no object '' in the running scenes"},
        ReferenceCase{"UnknownComponentType", "{object: Root/Child, component: Nonsense}", false, "",
                      "unknown component type 'Nonsense'"},
        ReferenceCase{"ComponentNotThere", "{object: Root/Bare, component: BoxCollider}", false, "",
                      "'Root/Bare' has no BoxCollider component"},
        ReferenceCase{"NeitherPathNorMap", "[Root, Child]", false, "",
                      "a reference is an object path or {object: path, component: Type}"}),
    test_support::ByName());

TEST(LiveObjects, ALoadingActiveSceneIsSearchedOnlyWhereScenariosAsk) {
  host::testing::World world;
  world.Create("Kept");
  host::Scene& loading = world.engine().CreateScene("Loading");
  // World::Create would put the door in the world's own live scene, so it is made in the loading
  // scene directly.
  host::GameObject& inLoading = world.engine().CreateObjectIn(loading, "Door", nullptr);
  // Active but not live is the state between creating a scene and MakeLive, and the two searches
  // differ only there.
  world.engine().SetActiveScene(&loading);
  ASSERT_FALSE(loading.live());

  EXPECT_EQ(host::FindLiveObject(world.engine(), "Door"), nullptr);
  EXPECT_EQ(host::FindObjectInActiveOrLive(world.engine(), "Door"), &inLoading);
  // The scenes that are live are searched by both.
  EXPECT_NE(host::FindLiveObject(world.engine(), "Kept"), nullptr);
  // Kept is in a scene that is live but no longer active, so this search must go on past the
  // active one.
  EXPECT_NE(host::FindObjectInActiveOrLive(world.engine(), "Kept"), nullptr);

  world.engine().MakeLive(loading);
  // Going live is enough for the door to be found; nothing about the object itself has changed.
  EXPECT_EQ(host::FindLiveObject(world.engine(), "Door"), &inLoading);
}

}  // namespace
