// Audio sources as scenes author them.
#include <gtest/gtest.h>

#include "host/audio/audio_source.h"
#include "host/scene/scene_builder.h"
#include "host/scene/scene_document.h"
#include "host/scene/scene_service.h"
#include "support/world.h"

TEST(AudioScenes, AnAuthoredSourcePlaysItsGeneratedClipWhenTheSceneGoesLive) {
  host::testing::World world;
  auto doc = host::SceneDocument::FromText(R"(
objects:
  - name: Music
    components:
      - AudioSource: {clip: music, volume: 0.4, loop: true}
  - name: Gun
    components:
      - AudioSource: {clip: gunfire, playOnAwake: false}
  - name: Broken
    components:
      - AudioSource: {clip: gunfir}
)",
                                           "scene.yaml", host::DocumentKind::Scene);
  host::Scene& scene = world.engine().CreateScene("Authored");
  host::SceneBuilder builder(world.engine(), doc, scene, &host::SceneService::Get().prefabs());
  builder.RunToEnd();
  ASSERT_EQ(builder.errors().size(), 1u);
  EXPECT_EQ(builder.errors()[0].ToString().rfind("scene.yaml:11:", 0), 0u) << builder.errors()[0].ToString();
  world.engine().MakeLive(scene);
  auto* music = host::GameObject::Find("Music")->GetComponent<host::AudioSource>();
  auto* gun = host::GameObject::Find("Gun")->GetComponent<host::AudioSource>();
  // No Play call is needed: playOnAwake was left unset in the text, and going live starts the
  // source.
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->volume, 0.4f);
  EXPECT_FALSE(gun->isPlaying());
  gun->Play();
  // The margin of 0.05 s carries the clock past the clip's end; music goes on because it loops.
  world.AdvanceReal(gun->clip->length() + 0.05);
  EXPECT_FALSE(gun->isPlaying());
  EXPECT_TRUE(music->isPlaying());
}
