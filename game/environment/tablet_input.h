/*
 * Polls one key on each update and passes a press on to the referenced display controller, keeping
 * no display state of its own.
 */
#pragma once
// TabletInput: toggles the tablet display when its key is pressed.
#include "game/environment/tablet_display_controller.h"
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"
#include "host/input/input.h"

class TabletInput : public host::Behaviour {
 public:
  void Update() override {
    // GetKeyDown reports the press, not the hold, so holding the key toggles once. With no
    // controller set the press does nothing.
    if (host::Input::GetKeyDown(m_cameraDisplayToggle) && m_tabletController) m_tabletController->ToggleDisplay();
  }
  static void Reflect(host::TypeBuilder<TabletInput>& t) {
    t.Field("m_tabletController", &TabletInput::m_tabletController)
        .Field("m_cameraDisplayToggle", &TabletInput::m_cameraDisplayToggle);
  }

 private:
  host::Ref<TabletDisplayController> m_tabletController;
  host::KeyCode m_cameraDisplayToggle = host::KeyCode::F12;
};
