#pragma once
// LevelSelection: the level list's screen. It puts the game back in the running state on its
// first frame (a level left through the pause menu arrives stopped) and loads scenes by name.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class LevelSelection : public host::Behaviour {
 public:
  void Start() override;
  void SelectScene(std::string scn);

  static void Reflect(host::TypeBuilder<LevelSelection>& t) { t.Op("SelectScene", &LevelSelection::SelectScene); }
};
