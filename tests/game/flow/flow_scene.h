/*
 * Gives tests a world with the objects a level needs, and leaves it to them which components to
 * add. Building a FlowScene creates the objects and, if asked, brings the ad mediation up;
 * AddManager and AddControls then wire components to those objects. Ad requests are counted
 * afterwards from the world's log, so the count depends on the wording of the log lines.
 */
#pragma once
// A gameplay scene built in code: game manager with its panels, canvas and two player objects.
#include <string>

#include "game/flow/game_manager.h"
#include "game/player/player_controls.h"
#include "host/ads/ad_mediation.h"
#include "host/ads/ad_network.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "support/world.h"

namespace flow_test {

// Interstitials asked of the mediation package: the ones that closed plus the ones it refused.
inline size_t InterstitialRequests(const host::CaptureSink& log) {
  // A shown ad counts only once it has closed, so let its running time pass before reading the
  // total.
  return log.Count("Interstitial closed from: ") + log.Count("Ad mediation: no interstitial is ready") +
         log.Count("Ad mediation: ShowInterstitial before initialisation");
}

// The world is declared first because the other members are created from it in order.
struct FlowScene {
  host::testing::World world;
  host::GameObject& canvasObject = world.Create("GameplayCanvas");
  host::Canvas& canvas = *canvasObject.AddComponent<host::Canvas>();
  host::GameObject& complete = Inactive("GameComplete");
  host::GameObject& over = Inactive("GameOver");
  host::GameObject& p1 = Inactive("P1");
  host::GameObject& p2 = Inactive("P2");
  host::GameObject& blood = world.Create("Blood");
  host::GameObject& spawn1 = world.Create("Spawn1");
  host::GameObject& spawn2 = world.Create("Spawn2");
  GameManager* gm = nullptr;
  PlayerControls* controls = nullptr;

  // Mediation initialised with ads that fill at once and run for `adSeconds` of real time.
  explicit FlowScene(bool mediation = true, double adSeconds = 0.5) {
    if (mediation) {
      auto& s = host::ads::AdNetwork::Get().setting(host::ads::Network::Mediation, host::ads::AdKind::Interstitial);
      // Latencies are set before Initialize so that its first load already uses them. The 0.2 s of
      // real time then covers 0.05 s to start and 0.05 s to fill.
      s.latency = 0.05;
      s.showSeconds = adSeconds;
      host::ads::AdNetwork::Get().settings().of(host::ads::Network::Mediation).init.latency = 0.05;
      host::ads::AdMediation::Instance().Initialize();
      world.AdvanceReal(0.2);
    }
    blood.AddComponent<host::Image>()->SetEnabled(false);
    spawn1.transform().SetPosition({1, 2, 3});
    spawn2.transform().SetPosition({4, 5, 6});
    // The turn of 45 degrees lets a test see whether rotation is taken from the second spawn
    // point, not just position.
    spawn2.transform().SetLocalEulerAngles({0, 45, 0});
  }
  host::GameObject& Inactive(const std::string& name) {
    host::GameObject& go = world.Create(name);
    go.SetActive(false);
    return go;
  }
  // The first manager added stays in gm; later ones are only returned, which allows tests with
  // duplicates. The current player starts as p1.
  GameManager& AddManager(const std::string& name = "GameManager") {
    host::GameObject& go = world.Create(name);
    GameManager& m = *go.AddComponent<GameManager>();
    m.gameplayCanvas = canvas;
    m.gameComplete = complete;
    m.gameOver = over;
    m.p1 = p1;
    m.p2 = p2;
    m.player = p1;
    m.playerspawn1 = spawn1.transform();
    m.playerspawn2 = spawn2.transform();
    if (!gm) gm = &m;
    return m;
  }
  // P1 is still inactive, so BloodSplash is set before the component can wake. The image comes
  // from the constructor.
  PlayerControls& AddControls() {
    controls = p1.AddComponent<PlayerControls>();
    controls->BloodSplash = blood.GetComponent<host::Image>();
    return *controls;
  }
  size_t Interstitials() const { return InterstitialRequests(const_cast<host::testing::World&>(world).log()); }
};

}  // namespace flow_test
