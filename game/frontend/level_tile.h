#pragma once
// LevelTile: one tile of the level list. Each time the tile is shown, and whenever the stored
// value changes while it is, it reads "LevelUnlocked" and marks itself as the level reached (the one that plays next),
// a level already cleared, or a locked one, by showing one of its scene-authored marks; a locked tile's button stops
// taking presses. Every mark is optional: a tile without one simply shows nothing for that state.
#include <string>

#include "host/core/behaviour.h"
#include "host/core/type_registry.h"

class LevelTile : public host::Behaviour {
 public:
  enum class State { Cleared, Reached, Locked };

  int level = 0;                            // the level this tile stands for, 0 to 14
  host::Ref<host::GameObject> reachedMark;  // shown while `level` is the level reached
  host::Ref<host::GameObject> clearedMark;  // shown on levels below it
  host::Ref<host::GameObject> lockedMark;   // shown on levels past it
  bool lockButton = true;                   // a locked tile's Button is made not interactable

  void OnEnable() override;
  // Follows a change of the stored level while the list is up (another screen over it, tools).
  void Update() override;
  // Reads the level reached and shows the marks again.
  void Refresh();

  State state() const { return state_; }
  // The state for a tile of `level` when `levelUnlocked` is stored; a stored value outside 0 to
  // 14 counts as the nearest level, as the loading screen plays it.
  static State StateFor(int level, int levelUnlocked);
  static const char* StateName(State state);

  static void Reflect(host::TypeBuilder<LevelTile>& t);

 private:
  State state_ = State::Locked;
  int shownLevelUnlocked_ = 0;  // the stored value the marks were last shown for
};
