// Touch input through the desktop runtime: SDL finger events injected into its queue drive the
// shipped game as a phone player would: a tap clicks PLAY; in a level the stick moves the
// player, a drag on the right turns the camera and the fire button fires, all at once; a key
// hides the on-screen controls again.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "desktop/desktop_runtime.h"
#include "desktop/sdl_input.h"
#include "desktop/ui_renderer.h"
#include "game/enemy/player_bullet.h"
#include "game/register_types.h"
#include "host/ads/ad_network.h"
#include "host/audio/audio_system.h"
#include "host/core/game_object.h"
#include "host/engine.h"
#include "host/input/input.h"
#include "host/input/input_system.h"
#include "host/scene/asset_database.h"
#include "host/scene/scene_service.h"
#include "host/services.h"
#include "host/ui/rect_transform.h"
#include "shipped_game.h"

namespace {

constexpr int kW = 1280, kH = 720;

class TouchPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = desktop_test::ShippedGame();
    desktop::RuntimeOptions ro = desktop_test::HiddenWindow(kW, kH);
    ro.dpi = 160;  // a phone's baseline density: the controls' millimetres become known pixels
    std::string error;
    ASSERT_TRUE(runtime_.Open(*engine_, ro, error)) << error;
  }

  void Load(const std::string& scene) {
    ASSERT_TRUE(engine_->Get<host::SceneService>().LoadScene(scene));
    Steps(2);
    ASSERT_EQ(engine_->activeScene()->name(), scene);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) runtime_.Step();
  }
  // A finger event at (x, y) drawable pixels from the bottom-left.
  void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / kW;
    e.tfinger.y = 1.0f - y / kH;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(runtime_.window().handle());
    SDL_PushEvent(&e);
  }
  desktop::TouchControls& touch() { return runtime_.input()->touch(); }

  std::unique_ptr<host::Engine> engine_;
  desktop::DesktopRuntime runtime_;
};

TEST_F(TouchPlay, ATapOnPlayClicksItAsTheMouseDoes) {
  Load("MainMenu");
  host::GameObject* play = host::GameObject::Find("Canvas/Menu/PlayButton");
  ASSERT_NE(play, nullptr);
  const host::Rect r = play->GetComponent<host::RectTransform>()->screenRect();
  const float x = r.x + r.width / 2, y = r.y + r.height / 2;
  Finger(SDL_FINGERDOWN, 7, x, y);
  Steps(1);
  EXPECT_TRUE(host::Input::GetKey(host::KeyCode::Mouse0));
  EXPECT_FALSE(touch().visible());  // no one to control on the menu: no stick, no fire button
  Finger(SDL_FINGERUP, 7, x, y);
  Steps(3);
  EXPECT_FALSE(host::Input::GetKey(host::KeyCode::Mouse0));
  EXPECT_EQ(engine_->activeScene()->name(), "LoadingScreen");
}

TEST_F(TouchPlay, StickMovesLookTurnsAndFireFiresAtOnceThenAKeyHidesTheControls) {
  Load("Gameplay_1");
  engine_->RunFrames(300);  // the opening cut scene (nothing to draw meanwhile)
  host::GameObject* player = host::GameObject::Find("P1");
  host::GameObject* camera = host::GameObject::Find("P1/PlayerCamera");
  ASSERT_TRUE(player && camera);
  const host::Vector3 start = player->transform().position();
  const float yaw = camera->transform().eulerAngles().y;
  EXPECT_FALSE(touch().visible());

  const auto layout = touch().LayoutFor(kW, kH);
  EXPECT_GE(layout.fireRadius * 2, 9.0f * 160 / 25.4f - 0.5f);  // at least 9 mm across
  EXPECT_GE(layout.stickRadius * 2, 9.0f * 160 / 25.4f - 0.5f);
  // Thumb on the left, pushed right by a full radius; a finger on the right dragging right;
  // a third on the fire button.
  Finger(SDL_FINGERDOWN, 1, 250, 200);
  Finger(SDL_FINGERDOWN, 2, 900, 420);
  Finger(SDL_FINGERDOWN, 3, layout.fireCentre.x, layout.fireCentre.y);
  Steps(1);
  Finger(SDL_FINGERMOTION, 1, 250 + layout.stickRadius * 1.5f, 200);
  float x2 = 900;
  for (int i = 0; i < 30; ++i) {
    x2 += 4;
    Finger(SDL_FINGERMOTION, 2, x2, 420);
    Steps(1);
    if (i == 0) {
      EXPECT_NEAR(host::Input::GetAxis("Horizontal"), 1.0f, 1e-4);  // clamped to the unit circle
      EXPECT_NEAR(host::Input::GetAxis("Vertical"), 0.0f, 1e-4);
      EXPECT_TRUE(host::Input::GetKey(host::KeyCode::LeftControl));
    }
  }
  EXPECT_TRUE(touch().visible());
  EXPECT_GT(player->transform().position().x, start.x + 1.0f);
  EXPECT_GT(std::fabs(camera->transform().eulerAngles().y - yaw), 5.0f);
  EXPECT_FALSE(host::FindObjectsOfType<Hollin::Vexar::HealthAndDamage::PlayerBullet>().empty());

  // A small push inside the dead zone reads 0.
  Finger(SDL_FINGERMOTION, 1, 250 + layout.stickRadius * 0.1f, 200);
  Steps(1);
  EXPECT_EQ(host::Input::GetAxis("Horizontal"), 0.0f);

  for (SDL_FingerID id : {1, 2, 3}) Finger(SDL_FINGERUP, id, 0, 0);
  Steps(2);
  EXPECT_FALSE(host::Input::GetKey(host::KeyCode::LeftControl));
  EXPECT_EQ(host::Input::GetAxisRaw("Horizontal"), 0.0f);

  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_W;
  SDL_PushEvent(&key);
  Steps(1);
  EXPECT_FALSE(touch().visible());
  key.type = SDL_KEYUP;
  SDL_PushEvent(&key);
  Steps(1);
}

// A level's pause button under a finger: it clicks (the screen's click sound), the pause panel
// shows and the controls hide under it; the interstitial that pausing brings is closed with a
// tap on its button, the click is heard though the game is stopped, and RESUME, tapped, plays
// again.
TEST_F(TouchPlay, ATapOnPauseClicksPausesAndResumeTappedPlaysOn) {
  Load("Gameplay_1");
  engine_->RunFrames(300);  // the opening cut scene
  auto& kind = host::ads::AdNetwork::Get().setting(host::ads::Network::Mobile, host::ads::AdKind::Interstitial);
  kind.outcomes = {{host::ads::ViewerOutcome::Viewer, 1.0}};  // waits for its button
  kind.skipAfter = 1.0;
  auto tap = [&](const char* path, SDL_FingerID id) {
    host::GameObject* button = host::GameObject::Find(path);
    ASSERT_NE(button, nullptr) << path;
    const host::Rect r = button->GetComponent<host::RectTransform>()->screenRect();
    Finger(SDL_FINGERDOWN, id, r.x + r.width / 2, r.y + r.height / 2);
    Steps(1);
    Finger(SDL_FINGERUP, id, r.x + r.width / 2, r.y + r.height / 2);
    Steps(2);
  };
  // The click sounding: playing, not held, at a gain a speaker gets.
  auto clicking = [] {
    for (const auto& v : host::AudioSystem::Find()->Voices())
      if (v.clip == "click" && !v.held && v.gain > 0) return true;
    return false;
  };
  auto clicked = [] {
    for (const auto& v : host::AudioSystem::Find()->Voices())
      if (v.clip == "click") return true;
    return false;
  };
  EXPECT_FALSE(clicked());
  tap("GameplayCanvas/PauseBtn", 11);
  EXPECT_TRUE(clicked());  // held at once: the interstitial that pausing brings covers the game
  host::GameObject* panel = host::GameObject::Find("GameplayCanvas/PausePanel");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_EQ(engine_->clock().timeScale(), 0.0);
  EXPECT_FALSE(touch().visible());  // touched last, but under the panel
  ASSERT_TRUE(host::ads::CurrentAdPresentation() && host::ads::CurrentAdPresentation()->overlay.showing);
  // Until its button shows.
  for (int i = 0; i < 100 && !host::ads::CurrentAdPresentation()->overlay.buttonVisible; ++i) engine_->RunSeconds(0.1);
  ASSERT_TRUE(host::ads::CurrentAdPresentation()->overlay.buttonVisible);
  const host::Rect skip = desktop::AdButtonRect(kW, kH);
  Finger(SDL_FINGERDOWN, 13, skip.x + skip.width / 2, skip.y + skip.height / 2);
  Finger(SDL_FINGERUP, 13, skip.x + skip.width / 2, skip.y + skip.height / 2);
  Steps(4);
  ASSERT_FALSE(host::ads::CurrentAdPresentation()->overlay.showing);
  EXPECT_TRUE(panel->activeInHierarchy());  // the ad's tap went to the ad alone
  // The click sounds on where it was, though the game stays stopped under its pause panel.
  EXPECT_EQ(engine_->clock().timeScale(), 0.0);
  EXPECT_TRUE(clicking());
  Steps(40);
  EXPECT_FALSE(clicked());
  tap("GameplayCanvas/PausePanel/ResumeBtn", 12);
  EXPECT_TRUE(clicking());
  EXPECT_FALSE(panel->activeInHierarchy());
  EXPECT_GT(engine_->clock().timeScale(), 0.0);
}

TEST_F(TouchPlay, WhileAFullScreenAdShowsTouchesGoToItsButtonNeverToTheGame) {
  Load("Gameplay_1");
  engine_->RunFrames(300);
  auto& net = host::ads::AdNetwork::Get();
  auto& kind = net.setting(host::ads::Network::Mobile, host::ads::AdKind::Interstitial);
  kind.outcomes = {{host::ads::ViewerOutcome::Viewer, 1.0}};  // waits for its button
  kind.skipAfter = 1.0;
  host::ads::AdNetwork::ShowRequest request;
  request.unitId = "touch-test";
  ASSERT_NE(net.BeginShow(request), 0u);
  Steps(2);
  ASSERT_TRUE(engine_->applicationPaused());
  const auto layout = touch().LayoutFor(kW, kH);
  const double gameTime = engine_->clock().time();
  Finger(SDL_FINGERDOWN, 4, layout.fireCentre.x, layout.fireCentre.y);
  Steps(3);
  EXPECT_FALSE(host::Input::GetKey(host::KeyCode::LeftControl));
  EXPECT_TRUE(host::FindObjectsOfType<Hollin::Vexar::HealthAndDamage::PlayerBullet>().empty());
  Finger(SDL_FINGERUP, 4, layout.fireCentre.x, layout.fireCentre.y);
  engine_->RunSeconds(1.2);  // until the Skip button shows
  ASSERT_TRUE(host::ads::CurrentAdPresentation()->overlay.buttonVisible);
  EXPECT_EQ(engine_->clock().time(), gameTime);
  const host::Rect skip = desktop::AdButtonRect(kW, kH);
  Finger(SDL_FINGERDOWN, 5, skip.x + skip.width / 2, skip.y + skip.height / 2);
  Finger(SDL_FINGERUP, 5, skip.x + skip.width / 2, skip.y + skip.height / 2);
  Steps(4);
  EXPECT_FALSE(host::ads::CurrentAdPresentation()->overlay.showing);
  EXPECT_FALSE(engine_->applicationPaused());
  EXPECT_GT(engine_->clock().time(), gameTime);
  EXPECT_FALSE(host::Input::GetKey(host::KeyCode::Mouse0));  // the tap was the ad's, not a click
}

}  // namespace
