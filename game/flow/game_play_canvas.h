#pragma once
// GamePlayCanvas: the in-level button canvas; forwards pause, resume, main menu and restart to
// the game manager.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class GamePlayCanvas : public host::Behaviour {
 public:
  host::Ref<host::GameObject> pausePanel;

  void OnPauseBtn();
  void OnResumeScrn();
  void OnMainMenu();
  void OnRestart();
  // Master volume 1 and audio pause off; the time scale is left as it is.
  void MissionStart();

  static void Reflect(host::TypeBuilder<GamePlayCanvas>& t) {
    t.Field("pausePanel", &GamePlayCanvas::pausePanel);
    t.Op("OnPauseBtn", &GamePlayCanvas::OnPauseBtn)
        .Op("OnResumeScrn", &GamePlayCanvas::OnResumeScrn)
        .Op("OnMainMenu", &GamePlayCanvas::OnMainMenu)
        .Op("OnRestart", &GamePlayCanvas::OnRestart)
        .Op("MissionStart", &GamePlayCanvas::MissionStart);
  }
};
