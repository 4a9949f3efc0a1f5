// The app's life cycle through the desktop runtime: SDL's will-enter-background and
// did-enter-foreground events (a phone's, pushed here as the system would send them) pause the
// game where it is, flush the store so that another process reads the last value, silence the
// audio, and bring everything back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "desktop/desktop_runtime.h"
#include "game/register_types.h"
#include "host/audio/audio_backend.h"
#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/prefs/player_prefs.h"
#include "host/prefs/preference_store.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "shipped_game.h"

namespace fs = std::filesystem;

namespace {

void Push(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  SDL_PushEvent(&e);
}

TEST(AppLifeCycle, BackgroundAndForegroundPauseFlushSilenceAndResume) {
  const fs::path dir = fs::temp_directory_path() / ("strandfall-life-cycle-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string dataDir = dir.string();
  {
    host::ServiceOptions so;
    so.dataDir = dataDir.c_str();
    std::unique_ptr<host::Engine> game = desktop_test::ShippedGame(true, so);
    host::Engine& engine = *game;
    desktop::DesktopRuntime runtime;
    const desktop::RuntimeOptions ro = desktop_test::HiddenWindow(640, 360);
    std::string error;
    ASSERT_TRUE(runtime.Open(engine, ro, error)) << error;

    auto& clip = host::AssetDatabase::Get().Add<host::AudioClip>("hum", host::AudioClip::CreateSilent("hum", 30.0));
    auto* music = engine.CreateGameObject("Music").AddComponent<host::AudioSource>();
    music->clip = &clip;
    music->Play();
    for (int i = 0; i < 30; ++i) runtime.Step();
    auto* audio = host::AudioSystem::Find();
    ASSERT_EQ(audio->Voices().size(), 1u);
    EXPECT_FALSE(audio->Voices()[0].held);
    host::PlayerPrefs::SetInt("Currency", 4321);

    Push(SDL_APP_WILLENTERBACKGROUND);
    runtime.Step();
    EXPECT_TRUE(runtime.paused());
    EXPECT_TRUE(engine.applicationPaused());
    const double gameTime = engine.clock().time(), realTime = engine.clock().realtimeSinceStartup();
    const double heard = audio->Voices()[0].position;
    for (int i = 0; i < 20; ++i) runtime.Step();
    EXPECT_EQ(engine.clock().time(), gameTime);
    EXPECT_GT(engine.clock().realtimeSinceStartup(), realTime);
    EXPECT_TRUE(audio->Voices()[0].held);
    EXPECT_EQ(audio->Voices()[0].position, heard);
    // While the app is away another process finds the last value in the store.
    int status = -1;
    const std::string read = desktop_test::RunCommand(
        std::string(STRANDFALL_BIN_DIR) + "/strandfall prefs get Currency --data-dir " + dataDir, status);
    EXPECT_EQ(status, 0) << read;
    EXPECT_NE(read.find("4321"), std::string::npos) << read;

    Push(SDL_APP_DIDENTERFOREGROUND);
    for (int i = 0; i < 10; ++i) runtime.Step();
    EXPECT_FALSE(runtime.paused());
    EXPECT_GT(engine.clock().time(), gameTime);
    EXPECT_FALSE(audio->Voices()[0].held);
    EXPECT_GT(audio->Voices()[0].position, heard);

    // Minimising is the desktop's way of sending the app away.
    SDL_Event window{};
    window.type = SDL_WINDOWEVENT;
    window.window.windowID = SDL_GetWindowID(runtime.window().handle());
    window.window.event = SDL_WINDOWEVENT_MINIMIZED;
    ASSERT_EQ(SDL_PushEvent(&window), 1);
    runtime.Step();
    EXPECT_TRUE(engine.applicationPaused());
    window.window.event = SDL_WINDOWEVENT_RESTORED;
    ASSERT_EQ(SDL_PushEvent(&window), 1) << SDL_GetError();
    // SDL hands over events queued behind its poll sentinel on the next pass.
    runtime.Step();
    runtime.Step();
    EXPECT_FALSE(engine.applicationPaused());
  }
  fs::remove_all(dir);
}

// What the store's main file alone holds under `key` (-1 when missing): the file as a power loss
// would leave it, without the write-ahead log that a flush empties into it.
int MainFileValue(const std::string& storePath, const fs::path& dir, const std::string& key) {
  const fs::path copy = dir / "main-file-only.db";
  fs::remove(copy);
  fs::copy_file(storePath, copy);
  host::PreferenceStore alone(copy.string());
  return alone.GetInt(key, -1);
}

// A phone may freeze the app right after it says it goes to the background, before another
// frame: the store's file and the audio device are seen to at once, inside SDL's event watch.
// Announced on another thread (Android's way) only what is safe there happens at once, and the
// game pauses on its own thread at its next frame; on the game's thread (iOS) all of it at once.
TEST(AppLifeCycle, TheAnnouncedSuspensionIsHonouredBeforeAnotherFrame) {
  const fs::path dir = fs::temp_directory_path() / ("strandfall-suspend-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string dataDir = (dir / "data").string();
  {
    host::ServiceOptions so;
    so.dataDir = dataDir.c_str();
    std::unique_ptr<host::Engine> game = desktop_test::ShippedGame(true, so);
    host::Engine& engine = *game;
    desktop::DesktopRuntime runtime;
    std::string error;
    ASSERT_TRUE(runtime.Open(engine, desktop_test::HiddenWindow(640, 360), error)) << error;
    auto& clip = host::AssetDatabase::Get().Add<host::AudioClip>("hum", host::AudioClip::CreateSilent("hum", 30.0));
    auto* music = engine.CreateGameObject("Music").AddComponent<host::AudioSource>();
    music->clip = &clip;
    music->Play();
    for (int i = 0; i < 5; ++i) runtime.Step();
    auto* audio = host::AudioSystem::Find();
    const std::string store = host::PreferenceStore::Get().path();
    ASSERT_FALSE(store.empty());

    struct Case {
      const char* name;
      bool otherThread;
      int value;
    };
    for (const Case& c :
         {Case{"announced on another thread", true, 1111}, Case{"announced on the game's thread", false, 2222}}) {
      SCOPED_TRACE(c.name);
      host::PlayerPrefs::SetInt("Currency", c.value);
      runtime.Step();
      ASSERT_NE(MainFileValue(store, dir, "Currency"), c.value) << "already in the main file: nothing to show";
      if (c.otherThread)
        std::thread([] { Push(SDL_APP_WILLENTERBACKGROUND); }).join();
      else
        Push(SDL_APP_WILLENTERBACKGROUND);
      // No frame has run since.
      EXPECT_EQ(MainFileValue(store, dir, "Currency"), c.value);
      // Off the game's thread the device is held, on it every voice.
      EXPECT_EQ(audio->backend().deviceHeld(), c.otherThread);
      // The engine is touched on its own thread only.
      EXPECT_EQ(engine.applicationPaused(), !c.otherThread);
      EXPECT_EQ(audio->Voices()[0].held, !c.otherThread);
      runtime.Step();
      EXPECT_TRUE(engine.applicationPaused());
      EXPECT_TRUE(audio->Voices()[0].held);

      Push(SDL_APP_DIDENTERFOREGROUND);
      for (int i = 0; i < 3; ++i) runtime.Step();
      EXPECT_FALSE(engine.applicationPaused());
      EXPECT_FALSE(audio->Voices()[0].held);
      EXPECT_FALSE(audio->backend().deviceHeld());
    }
  }
  fs::remove_all(dir);
}

}  // namespace
