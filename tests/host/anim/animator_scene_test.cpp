// Animators and their controllers as scenes author them.
#include <gtest/gtest.h>

#include "host/anim/animator.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

namespace {

// Takes scene text the whole way to a live scene: parse it, let the builder create the objects,
// then make the scene live. Problems are returned rather than asserted, so a test can expect them,
// and they come back by value because the builder ends with this function.
host::LoadErrors Build(host::testing::World& world, const std::string& text) {
  auto doc = host::SceneDocument::FromText(text, "scene.yaml", host::DocumentKind::Scene);
  host::Scene& scene = world.engine().CreateScene("Authored");
  host::SceneBuilder builder(world.engine(), doc, scene, &host::SceneService::Get().prefabs());
  builder.RunToEnd();
  world.engine().MakeLive(scene);
  return builder.errors();
}

}  // namespace

TEST(AnimatorScenes, AnAuthoredAnimatorFindsItsControllerByName) {
  host::testing::World world;
  auto errors = Build(world, R"(
objects:
  - name: Guard
    components:
      - Animator: {runtimeAnimatorController: enemy_humanoid, speed: 1.5, updateMode: UnscaledTime}
)");
  // The message is evaluated only when the check fails, so errors[0] is not touched while the list
  // is empty.
  ASSERT_TRUE(errors.empty()) << errors[0].ToString();
  auto* anim = host::GameObject::Find("Guard")->GetComponent<host::Animator>();
  EXPECT_EQ(anim->speed, 1.5f);
  EXPECT_EQ(anim->updateMode, host::AnimatorUpdateMode::UnscaledTime);
  EXPECT_EQ(anim->currentStateName(), "Idle");
  anim->SetTrigger("isRunning");
  world.Step();
  // Gives the change of state time to finish, as the old state's name stays current during a
  // cross-fade.
  world.AdvanceGame(0.5);
  EXPECT_EQ(anim->currentStateName(), "Run");
}

TEST(AnimatorScenes, AMissingControllerIsReportedWhereTheSceneNamesIt) {
  host::testing::World world;
  auto errors = Build(world, R"(
objects:
  - name: Guard
    components:
      - Animator: {runtimeAnimatorController: no_such_controller}
)");
  ASSERT_EQ(errors.size(), 1u);
  std::string text = errors[0].ToString();
  EXPECT_EQ(text.rfind("scene.yaml:5:", 0), 0u) << text;
  EXPECT_NE(text.find("no_such_controller"), std::string::npos) << text;
}
