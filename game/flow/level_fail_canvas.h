/*
 * Declares a behaviour that holds no state of its own; its three operations, registered by name in
 * Reflect, each leave the level by loading a scene.
 */
#pragma once
// LevelFailCanvas: the level-fail screen's buttons.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class LevelFailCanvas : public host::Behaviour {
 public:
  void OnMainMenu();
  void OnRestart();
  void LoadNextScn(std::string scene);

  static void Reflect(host::TypeBuilder<LevelFailCanvas>& t) {
    t.Op("OnMainMenu", &LevelFailCanvas::OnMainMenu)
        .Op("OnRestart", &LevelFailCanvas::OnRestart)
        .Op("LoadNextScn", &LevelFailCanvas::LoadNextScn);
  }
};
