#pragma once
// SetScroll: scrolls the level list to the region of the level reached, each time the list is
// enabled, by moving its own layout rectangle along x.
#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class SetScroll : public host::Behaviour {
 public:
  void OnEnable() override;

  // The list's x position (canvas units) for a stored "LevelUnlocked".
  static float ScrollXFor(int levelUnlocked);

  static void Reflect(host::TypeBuilder<SetScroll>&) {}
};
