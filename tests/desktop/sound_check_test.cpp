// Sound you can check: the desktop game plays through OpenAL Soft, here with its
// file-writing backend (the "wave" driver, chosen through ALSOFT_CONF and ALSOFT_DRIVERS), so
// no sound card is needed. The shipped main menu runs in real time while the test lets its
// music play, stops it and clicks a real button of the menu; then the sound-check scene's gun
// fires while the shoot key is held and the app goes to the background. The written file then
// shows the music, the click, the gunfire, and silence where there should be none.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "desktop/desktop_runtime.h"
#include "game/register_types.h"
#include "host/audio/audio_backend.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "host/ui/button.h"
#include "host/ui/rect_transform.h"
#include "shipped_game.h"

namespace fs = std::filesystem;

namespace {

const std::string kAssets = std::string(STRANDFALL_TEST_DIR) + "/desktop/fixtures/assets";

// Samples of a 16-bit PCM WAV file (plain or extensible header), as -1..1, all channels.
struct Wav {
  int rate = 0, channels = 0;
  std::vector<float> samples;
  bool Read(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u16 = [&](size_t at) {
      return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8));
    };
    auto u32 = [&](size_t at) { return static_cast<uint32_t>(u16(at)) | (static_cast<uint32_t>(u16(at + 2)) << 16); };
    if (d.size() < 12 || std::string(d.data(), 4) != "RIFF" || std::string(d.data() + 8, 4) != "WAVE") {
      error = path + ": not a WAV file (" + std::to_string(d.size()) + " bytes)";
      return false;
    }
    int bits = 0;
    for (size_t at = 12; at + 8 <= d.size();) {
      const std::string id(d.data() + at, 4);
      size_t size = u32(at + 4);
      if (id == "fmt " && at + 24 <= d.size()) {
        channels = u16(at + 10);
        rate = static_cast<int>(u32(at + 12));
        bits = u16(at + 22);
      } else if (id == "data") {
        // The header's size is written when the device closes; trust the file if it is not.
        size = std::min(size, d.size() - at - 8);
        if (bits != 16 || channels < 1) {
          error = path + ": wanted 16-bit samples, found " + std::to_string(bits);
          return false;
        }
        for (size_t i = 0; i + 1 < size; i += 2) samples.push_back(static_cast<int16_t>(u16(at + 8 + i)) / 32768.0f);
        return true;
      }
      at += 8 + size + (size & 1);
    }
    error = path + ": no data chunk";
    return false;
  }
  // Root mean square over [from, to) seconds.
  double Rms(double from, double to) const {
    const size_t a = static_cast<size_t>(std::max(0.0, from) * rate) * channels;
    const size_t b = std::min(samples.size(), static_cast<size_t>(std::max(0.0, to) * rate) * channels);
    if (b <= a) return -1;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(b - a));
  }
};

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void Push(Uint32 type, SDL_Scancode key = SDL_SCANCODE_UNKNOWN) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = key;
  SDL_PushEvent(&e);
}

TEST(SoundCheck, TheWrittenSoundHasTheMusicTheClickTheGunfireAndSilenceWhilePaused) {
  const fs::path dir = fs::temp_directory_path() / ("strandfall-sound-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string wavPath = (dir / "heard.wav").string(), confPath = (dir / "alsoft.conf").string();
  std::ofstream(confPath) << "[general]\ndrivers = wave\nsample-type = int16\nchannels = stereo\nfrequency = 22050\n"
                          << "[wave]\nfile = " << wavPath << "\n";
  ::setenv("ALSOFT_CONF", confPath.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);

  struct Mark {
    double music = 0, stop = 0, click = 0, menuEnd = 0, gunScene = 0, fireOn = 0, fireOff = 0, fire2 = 0, away = 0,
           back = 0;
  } m;
  std::string backend;
  {
    host::ServiceOptions so;
    so.headless = false;  // the OpenAL device
    // The device plays in real time, so the game must too.
    std::unique_ptr<host::Engine> game = desktop_test::ShippedGame(false, so);
    host::Engine& engine = *game;
    const double t0 = Now();  // the device opened: the file's first sample
    backend = host::AudioSystem::Find()->backend().name();
    desktop::DesktopRuntime runtime;
    desktop::RuntimeOptions ro = desktop_test::HiddenWindow(640, 360);
    ro.frameCap = 60;
    std::string error;
    ASSERT_TRUE(runtime.Open(engine, ro, error)) << error;
    // The steps below are timed from the moment a scene runs (opening the window and loading
    // may take a while on a busy machine); the file's times count from the device's opening.
    double base = 0;
    auto runScene = [&](const std::string& name) {
      for (int i = 0; i < 300 && !(engine.activeScene() && engine.activeScene()->name() == name); ++i) runtime.Step();
      base = Now() - t0;
      return engine.activeScene() && engine.activeScene()->name() == name;
    };
    auto runUntil = [&](double t) {
      while (Now() - t0 < base + t) runtime.Step();
    };
    // The frames that take an event in: SDL may hand a pushed event over one pass late. The
    // mark is when the game acted on it.
    auto StepAndMark = [&] {
      runtime.Step();
      runtime.Step();
      return Now() - t0;
    };
    ASSERT_TRUE(engine.Get<host::SceneService>().LoadScene("MainMenu"));
    ASSERT_TRUE(runScene("MainMenu"));
    runUntil(0.2);
    m.music = Now() - t0;
    runUntil(1.6);
    host::GameObject::Find("BGMusic")->GetComponent<host::AudioSource>()->Stop();
    m.stop = Now() - t0;
    runUntil(2.2);
    // A click on the menu's Settings button, where it is drawn (SDL counts from the top-left).
    host::GameObject* settings = host::GameObject::Find("Canvas/TopBar/SettingsButton");
    ASSERT_NE(settings, nullptr);
    const host::Rect r = settings->GetComponent<host::RectTransform>()->screenRect();
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = static_cast<int>(r.x + r.width / 2);
    click.button.y = static_cast<int>(runtime.height() - (r.y + r.height / 2));
    SDL_PushEvent(&click);
    click.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&click);
    m.click = StepAndMark();
    // The button did what it is there for, too.
    ASSERT_TRUE(host::GameObject::Find("Canvas/Settings") && host::GameObject::Find("Canvas/Settings")->activeSelf());
    runUntil(2.7);
    m.menuEnd = Now() - t0;
    // The gun: the sound-check scene, on its own clock from when it runs.
    engine.Get<host::AssetDatabase>().SetRoot(kAssets);
    ASSERT_TRUE(engine.Get<host::SceneService>().LoadSceneFile(kAssets + "/scenes/SoundCheck.yaml"));
    ASSERT_TRUE(runScene("SoundCheck"));
    m.gunScene = Now() - t0;
    runUntil(0.5);
    Push(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    m.fireOn = StepAndMark();
    runUntil(1.3);
    Push(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    m.fireOff = StepAndMark();
    runUntil(2.3);
    // Firing again, and sent to the background while the key is still held.
    Push(SDL_KEYDOWN, SDL_SCANCODE_LCTRL);
    m.fire2 = StepAndMark();
    runUntil(2.8);
    Push(SDL_APP_WILLENTERBACKGROUND);
    m.away = StepAndMark();
    ASSERT_TRUE(engine.applicationPaused());
    runUntil(3.8);
    Push(SDL_APP_DIDENTERFOREGROUND);
    m.back = StepAndMark();
    Push(SDL_KEYUP, SDL_SCANCODE_LCTRL);
    runUntil(4.1);
  }
  ::unsetenv("ALSOFT_CONF");
  ::unsetenv("ALSOFT_DRIVERS");
  ASSERT_EQ(backend.rfind("OpenAL", 0), 0u) << backend;

  Wav wav;
  std::string error;
  ASSERT_TRUE(wav.Read(wavPath, error)) << error;
  EXPECT_GE(wav.samples.size() / std::max(1, wav.channels) / std::max(1, wav.rate), 6u);
  // A frame's lag each way (the windows stay clear of the edges by more than that). Silence
  // measures about 0.00002 and sound 0.03 to 0.4; on a loaded machine the writer's clock drifts
  // from ours and a short window catches part of a quiet edge, so "loud" keeps a wide margin.
  const double loud = 0.01, quiet = 0.002, e = 0.12;
  const double music = wav.Rms(m.music + e, m.stop - e);
  const double afterMusic = wav.Rms(m.stop + 0.25, m.click - 0.15);
  const double click = wav.Rms(m.click - 0.08, m.click + 0.15);
  const double afterClick = wav.Rms(m.click + 0.35, m.menuEnd);
  const double beforeFire = wav.Rms(m.gunScene + e, m.fireOn - e);
  const double fire = wav.Rms(m.fireOn + e, m.fireOff - e);
  const double fireAgain = wav.Rms(m.fire2 + e, m.away - e);
  const double away = wav.Rms(m.away + e, m.back - e);
  const double backAgain = wav.Rms(m.back + e, m.back + 0.25);
  const std::string figures = "music " + std::to_string(music) + ", after it " + std::to_string(afterMusic) +
                              ", click " + std::to_string(click) + ", after it " + std::to_string(afterClick) +
                              ", before firing " + std::to_string(beforeFire) + ", firing " + std::to_string(fire) +
                              ", firing again " + std::to_string(fireAgain) + ", away " + std::to_string(away) +
                              ", back " + std::to_string(backAgain);
  EXPECT_GT(music, loud) << figures;
  EXPECT_LT(afterMusic, quiet) << figures;
  EXPECT_GT(click, loud * 0.5) << figures;
  EXPECT_LT(afterClick, quiet) << figures;
  EXPECT_LT(beforeFire, quiet) << figures;
  EXPECT_GT(fire, loud) << figures;
  EXPECT_GT(fireAgain, loud) << figures;
  EXPECT_LT(away, quiet) << figures;
  EXPECT_GT(backAgain, loud) << figures;  // the shots that were sounding go on where they were
  std::printf("sound check RMS: %s\n", figures.c_str());
  fs::remove_all(dir);
}

// Every button a player can press on the shipped screens clicks: its first call plays an audio
// source whose clip is the "click" (so the sound starts before whatever the button goes on to do),
// heard also where the game is stopped.
TEST(SoundCheck, EveryButtonOfTheShippedScreensPlaysTheClickFirst) {
  std::unique_ptr<host::Engine> game = desktop_test::ShippedGame();
  host::Engine& engine = *game;
  for (const char* scene :
       {"MainMenu", "LevelSelection", "CharacterSelection", "Gameplay_1", "Gameplay_2", "Gameplay_3", "Gameplay_4"}) {
    SCOPED_TRACE(scene);
    ASSERT_TRUE(engine.Get<host::SceneService>().LoadScene(scene));
    for (int i = 0; i < 3 && !(engine.activeScene() && engine.activeScene()->name() == scene); ++i) engine.Frame();
    ASSERT_TRUE(engine.activeScene() && engine.activeScene()->name() == scene);
    size_t buttons = 0;
    for (host::GameObject* root : engine.activeScene()->roots()) {
      std::vector<host::Button*> found;
      root->GetComponentsInChildren(found, true);
      for (host::Button* b : found) {
        ++buttons;
        const std::string where = b->transform().path();
        const auto& calls = b->onClick.calls();
        ASSERT_FALSE(calls.empty()) << where << " does nothing when pressed";
        const host::PersistentCall& first = calls.front();
        ASSERT_TRUE(first.target && first.component && first.component->name == "AudioSource" && first.op &&
                    first.op->name == "Play")
            << where << ": the first call does not play a sound";
        const host::AudioSource* source = first.target->GetComponent<host::AudioSource>();
        ASSERT_NE(source, nullptr) << where;
        ASSERT_TRUE(source->clip.get()) << where << ": the click source has no clip";
        EXPECT_EQ(source->clip->name(), "click") << where;
        EXPECT_FALSE(source->playOnAwake) << where;
        // Heard on the screens that stop the game (its listener paused and at volume 0).
        EXPECT_TRUE(source->ignoreListenerPause && source->ignoreListenerVolume) << where;
      }
    }
    EXPECT_GE(buttons, 3u);
  }
}

}  // namespace
